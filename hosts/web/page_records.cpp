// Writes the page's records.js from page.h's lists (run at build time with
// Node.js, built by the same compiler as the module, so every offset is the
// module's own): VelmorRecords, holding the wait's reasons (Wake), what the
// program is doing (Doing), PagePointerMax, and for each shared record its
// size, its fields' names and a writer and a reader by field name:
//   write(base, k, {field: value, ...})  into the k-th record from base
//   read(base, k)                        the k-th record from base, as an object
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>

#include "hosts/web/page.h"

namespace {

struct Field {
  const char* name;
  size_t offset;
  const char* heap;  // the module's view of memory the field is read through
  int shift;         // log2 of the field's size
};

template <typename T>
constexpr Field FieldOf(const char* name, size_t offset) {
  static_assert(std::is_same_v<T, double> || std::is_same_v<T, int32_t> || std::is_same_v<T, uint32_t>,
                "the page reads and writes doubles and 32-bit integers");
  if constexpr (std::is_same_v<T, double>) return Field{name, offset, "HEAPF64", 3};
  if constexpr (std::is_same_v<T, int32_t>) return Field{name, offset, "HEAP32", 2};
  return Field{name, offset, "HEAPU32", 2};
}

template <size_t N>
void Record(const char* name, size_t size, const Field (&fields)[N]) {
  std::printf("    %s: {\n      size: %zu,\n      fields: [", name, size);
  for (const Field& f : fields) std::printf("'%s'%s", f.name, &f == fields + N - 1 ? "" : ", ");
  std::printf("],\n      write(base, k, v) {\n        const at = base + %zu * k;\n", size);
  for (const Field& f : fields)
    std::printf("        %s[(at + %zu) >> %d] = v.%s;\n", f.heap, f.offset, f.shift, f.name);
  std::printf("      },\n      read(base, k) {\n        const at = base + %zu * k;\n        return {", size);
  for (const Field& f : fields)
    std::printf("%s: %s[(at + %zu) >> %d]%s", f.name, f.heap, f.offset, f.shift, &f == fields + N - 1 ? "" : ", ");
  std::printf("};\n      },\n    },\n");
}

void Constants(const char* name, const std::string& members) { std::printf("    %s: {%s},\n", name, members.c_str()); }

}  // namespace

int main() {
  std::printf(
      "// The records the page and the module share (VelmorRecords), made at build\n"
      "// time from hosts/web/page.h by hosts/web/page_records.cpp: not to be edited.\n"
      "var VelmorRecords = (function () {\n  'use strict';\n\n  return {\n");
  std::string wake, doing;
#define VELMOR_MEMBER(list, name, value) list += std::string(list.empty() ? "" : ", ") + #name ": " #value;
#define VELMOR_WAKE_MEMBER(name, value) VELMOR_MEMBER(wake, name, value)
#define VELMOR_DOING_MEMBER(name, value) VELMOR_MEMBER(doing, name, value)
  VELMOR_PAGE_WAKE(VELMOR_WAKE_MEMBER)
  VELMOR_PAGE_DOING(VELMOR_DOING_MEMBER)
  Constants("Wake", wake);
  Constants("Doing", doing);
  std::printf("    PagePointerMax: %d,\n", PagePointerMax);
#define VELMOR_RECORD_FIELD(type, name, first) FieldOf<type>(#name, offsetof(VELMOR_RECORD, name)),
#define VELMOR_RECORD PageInput
  Record("PageInput", sizeof(PageInput), {VELMOR_PAGE_INPUT(VELMOR_RECORD_FIELD)});
#undef VELMOR_RECORD
#define VELMOR_RECORD PagePointer
  Record("PagePointer", sizeof(PagePointer), {VELMOR_PAGE_POINTER(VELMOR_RECORD_FIELD)});
#undef VELMOR_RECORD
#define VELMOR_RECORD PageArea
  Record("PageArea", sizeof(PageArea), {VELMOR_PAGE_AREA(VELMOR_RECORD_FIELD)});
#undef VELMOR_RECORD
  std::printf("  };\n})();\n");
  return 0;
}
