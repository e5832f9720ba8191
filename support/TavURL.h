// Splitting a URL into its pieces and decoding percent escapes.
//
// A URL is read as scheme ":", "//" host, path, parameters each after a "?",
// and a location after "#". Both functions report a malformed escape (a '%'
// not followed by two hex digits) with B_BAD_VALUE but always deliver as much
// as they could decode.
#ifndef TAV_SUPPORT_TAV_URL_H
#define TAV_SUPPORT_TAV_URL_H

#include "platform/SupportDefs.h"
#include "platform/TavVector.h"
#include "support/TavString.h"

// Splits url. Any output pointer may be null, and that piece is then not
// delivered. The scheme, path and location are decoded; the host and the
// parameters are delivered as they stand. Pieces the URL does not have are
// left in the null form. The parameters are the pieces between "?"
// separators ("&" does not split them), added in order to the list, which is
// not cleared first. Returns B_OK, or B_BAD_VALUE when a decoded piece held
// a malformed escape.
status_t TavParseURL(const TavString& url, TavString* scheme, TavString* host, TavString* path,
                     TavVector<TavString>* params, TavString* location);

// Decodes the percent escapes of in into *out (which may be in itself); %00
// puts a NUL inside the text. A null in gives a null *out. A malformed escape
// produces no byte and gives B_BAD_VALUE; decoding goes on after it, and ends
// where an escape is cut short by the end of the text. A null out gives
// B_BAD_VALUE and does nothing else.
status_t TavUnescapeURL(const TavString& in, TavString* out);

#endif
