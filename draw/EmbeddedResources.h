#pragma once

#include <cstddef>

namespace kes {

// A file of resources/pictures built into the program: the name of its folder is the type, its file name without
// the extension the name ("BITMAP", "360"; "PIC", "JPG_WOOD1"; "ICON", "347").
struct EmbeddedResource {
    const char *type;
    const char *name;
    const unsigned char *data;
    std::size_t size;
};

// The table ends with an entry of null pointers; the count leaves it out.
extern const EmbeddedResource EMBEDDED_RESOURCES[];
extern const std::size_t EMBEDDED_RESOURCE_COUNT;

} // namespace kes
