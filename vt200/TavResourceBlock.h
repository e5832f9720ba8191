// The resource block of an add-on image.
//
// The original platform appends a resource block to its images; here the
// resources travel inside the ELF file, in a section of their own named
// ".tav_resources", so that a tool can read them back from the file without
// loading it. The section holds, with no padding anywhere and every number a
// little-endian 32-bit word:
//
//   offset  size  content
//   0       8     magic: the bytes "TAVRSRC1"
//   8       4     count: the number of resources that follow
//   12      ...   count resources, each:
//                   4     type code, four characters packed big-endian into
//                         the word's value ('MIMS' is 0x4d494d53)
//                   4     id (signed)
//                   4     name length n, in bytes, no terminator counted
//                   n     name
//                   4     data size m, in bytes
//                   m     data
//
// Data formats of the type codes used:
//   'MIMS'  a MIME type string with its terminating NUL
//   'APPV'  version records of 340 bytes each: major, middle, minor,
//           variety, internal (five words), a 64-byte and a 256-byte text,
//           both NUL-padded
//   'MSGG'  a flattened message: the word 'TMSG' (0x544d5347), the message's
//           what code, then the number of fields (0 in this image) and the
//           fields
#ifndef TAV_VT200_TAV_RESOURCE_BLOCK_H
#define TAV_VT200_TAV_RESOURCE_BLOCK_H

#include "platform/SupportDefs.h"

namespace tav_resources {

constexpr const char section_name[] = ".tav_resources";
constexpr const char magic[] = "TAVRSRC1";  // the first 8 bytes, without the NUL
constexpr int32 magic_size = 8;

constexpr uint32 fourcc(const char (&code)[5])
{
    return (uint32(uchar(code[0])) << 24) | (uint32(uchar(code[1])) << 16) | (uint32(uchar(code[2])) << 8) |
           uint32(uchar(code[3]));
}

constexpr int32 version_record_size = 5 * 4 + 64 + 256;

}  // namespace tav_resources

#endif
