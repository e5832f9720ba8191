/* vterm_dump: feeds a byte stream to libvterm's screen (UTF-8, alternate
 * screen on) and prints the final screen in the comparison's normal form
 * (see normal.py): rows trimmed, "cursor ROW COL", and with --attrs one
 * "attr ROW COL+LEN CODES" line per run of cells with a rendition.
 *
 * usage: vterm_dump [--attrs] ROWS COLS FILE
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <vterm.h>

static void put_utf8(char **p, uint32_t c)
{
    unsigned char *o = (unsigned char *)*p;
    if (c < 0x80) {
        *o++ = (unsigned char)c;
    } else if (c < 0x800) {
        *o++ = (unsigned char)(0xc0 | (c >> 6));
        *o++ = (unsigned char)(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        *o++ = (unsigned char)(0xe0 | (c >> 12));
        *o++ = (unsigned char)(0x80 | ((c >> 6) & 0x3f));
        *o++ = (unsigned char)(0x80 | (c & 0x3f));
    } else {
        *o++ = (unsigned char)(0xf0 | (c >> 18));
        *o++ = (unsigned char)(0x80 | ((c >> 12) & 0x3f));
        *o++ = (unsigned char)(0x80 | ((c >> 6) & 0x3f));
        *o++ = (unsigned char)(0x80 | (c & 0x3f));
    }
    *p = (char *)o;
}

/* Answers to the stream's queries go nowhere: there is no remote side. */
static void drop_output(const char *s, size_t len, void *user)
{
    (void)s;
    (void)len;
    (void)user;
}

static void colour_code(char *out, const char *which, const VTermColor *col, int is_default)
{
    if (is_default)
        out[0] = '\0';
    else if (VTERM_COLOR_IS_INDEXED(col))
        sprintf(out, "%s%d", which, col->indexed.idx);
    else
        sprintf(out, "%s#%02x%02x%02x", which, col->rgb.red, col->rgb.green, col->rgb.blue);
}

/* The codes of a cell in the normal form's order; empty when plain.  A
 * blank keeps only what shows on it: underline, inverse, background, and
 * the foreground when inverse. */
static void cell_codes(char *out, const VTermScreenCell *cell)
{
    char fg[16], bg[16];
    int blank = (cell->chars[0] == 0 || cell->chars[0] == ' ') && cell->chars[1] == 0;
    out[0] = '\0';
    if (cell->attrs.bold && !blank)
        strcat(out, "b,");
    if (cell->attrs.italic && !blank)
        strcat(out, "i,");
    if (cell->attrs.underline == 1)
        strcat(out, "u,");
    else if (cell->attrs.underline > 1)
        sprintf(out + strlen(out), "u%d,", cell->attrs.underline);
    if (cell->attrs.blink && !blank)
        strcat(out, "k,");
    if (cell->attrs.reverse)
        strcat(out, "r,");
    if (cell->attrs.strike && !blank)
        strcat(out, "s,");
    colour_code(fg, "fg", &cell->fg, VTERM_COLOR_IS_DEFAULT_FG(&cell->fg) || (blank && !cell->attrs.reverse));
    /* Bold with a bright colour reads as the colour below it, as in
     * normal.py: xterm's print-out does not tell them apart. */
    if (cell->attrs.bold && !blank && VTERM_COLOR_IS_INDEXED(&cell->fg) && cell->fg.indexed.idx >= 8 &&
        cell->fg.indexed.idx <= 15 && !VTERM_COLOR_IS_DEFAULT_FG(&cell->fg))
        sprintf(fg, "fg%d", cell->fg.indexed.idx - 8);
    colour_code(bg, "bg", &cell->bg, VTERM_COLOR_IS_DEFAULT_BG(&cell->bg));
    if (fg[0])
        sprintf(out + strlen(out), "%s,", fg);
    if (bg[0])
        sprintf(out + strlen(out), "%s,", bg);
    size_t n = strlen(out);
    if (n)
        out[n - 1] = '\0';
}

int main(int argc, char **argv)
{
    int attrs = 0;
    int a = 1;
    if (a < argc && strcmp(argv[a], "--attrs") == 0) {
        attrs = 1;
        a++;
    }
    if (argc - a != 3) {
        fprintf(stderr, "usage: vterm_dump [--attrs] ROWS COLS FILE\n");
        return 2;
    }
    int rows = atoi(argv[a]), cols = atoi(argv[a + 1]);
    if (rows < 1 || cols < 1 || rows > 1000 || cols > 1000) {
        fprintf(stderr, "vterm_dump: bad size %sx%s\n", argv[a], argv[a + 1]);
        return 2;
    }
    FILE *f = strcmp(argv[a + 2], "-") == 0 ? stdin : fopen(argv[a + 2], "rb");
    if (!f) {
        perror(argv[a + 2]);
        return 2;
    }

    VTerm *vt = vterm_new(rows, cols);
    vterm_set_utf8(vt, 1);
    vterm_output_set_callback(vt, drop_output, NULL);
    VTermScreen *screen = vterm_obtain_screen(vt);
    vterm_screen_enable_altscreen(screen, 1);
    vterm_screen_reset(screen, 1);

    /* In blocks, as a pseudo-terminal delivers them. */
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        vterm_input_write(vt, buf, n);
    vterm_screen_flush_damage(screen);

    VTermScreenCell *cells = calloc((size_t)cols, sizeof *cells);
    char *line = malloc((size_t)cols * VTERM_MAX_CHARS_PER_CELL * 4 + 1);
    int *extent = calloc((size_t)rows, sizeof *extent);
    for (int r = 0; r < rows; r++) {
        int used = 0;
        for (int c = 0; c < cols; c++) {
            VTermPos pos = {r, c};
            vterm_screen_get_cell(screen, pos, &cells[c]);
            if (cells[c].chars[0] != (uint32_t)-1 && cells[c].chars[0] != 0 && cells[c].chars[0] != ' ')
                used = c + (cells[c].width > 1 ? cells[c].width : 1);
            else if (cells[c].chars[0] == ' ' && cells[c].chars[1] != 0)
                used = c + 1;
        }
        if (used > cols)
            used = cols;
        extent[r] = used;
        char *p = line;
        for (int c = 0; c < used; c++) {
            if (cells[c].chars[0] == (uint32_t)-1)
                continue; /* right half of a wide character */
            if (cells[c].chars[0] == 0) {
                *p++ = ' ';
                continue;
            }
            for (int k = 0; k < VTERM_MAX_CHARS_PER_CELL && cells[c].chars[k]; k++)
                put_utf8(&p, cells[c].chars[k]);
        }
        *p = '\0';
        puts(line);
    }

    VTermPos cursor;
    vterm_state_get_cursorpos(vterm_obtain_state(vt), &cursor);
    if (cursor.col >= cols)
        cursor.col = cols - 1;
    if (cursor.row >= rows)
        cursor.row = rows - 1;
    printf("cursor %d %d\n", cursor.row, cursor.col);

    if (attrs) {
        char code[128], prev[128];
        for (int r = 0; r < rows; r++) {
            int start = 0;
            prev[0] = '\0';
            for (int c = 0; c <= extent[r]; c++) {
                code[0] = '\0';
                if (c < extent[r]) {
                    VTermPos pos = {r, c};
                    vterm_screen_get_cell(screen, pos, &cells[c]);
                    if (cells[c].chars[0] == (uint32_t)-1 && c > 0) {
                        /* A wide character's right half shares its rendition. */
                        VTermPos left = {r, c - 1};
                        vterm_screen_get_cell(screen, left, &cells[c]);
                    }
                    cell_codes(code, &cells[c]);
                }
                if (c == extent[r] || strcmp(code, prev) != 0) {
                    if (c > start && prev[0])
                        printf("attr %d %d+%d %s\n", r, start, c - start, prev);
                    start = c;
                    strcpy(prev, code);
                }
            }
        }
    }

    free(extent);
    free(line);
    free(cells);
    vterm_free(vt);
    if (f != stdin)
        fclose(f);
    return 0;
}
