/*
 * Finds the build ID of the library this code is in: buildSignature takes its own address,
 * dl_iterate_phdr offers the loaded objects to visit, and the one containing that address has its
 * notes read.
 */
#include "utils/build_signature.h"

#include <link.h>

namespace {

struct Search
{
    ElfW(Addr) address = 0; // an address inside the library
    QString id;
};

bool contains(const dl_phdr_info &object, ElfW(Addr) address)
{
    for (int i = 0; i < object.dlpi_phnum; ++i) {
        const ElfW(Phdr) &segment = object.dlpi_phdr[i];
        const ElfW(Addr) start = object.dlpi_addr + segment.p_vaddr;
        // Comparing the difference avoids an overflow in start + p_memsz. With start 0x1000 and
        // size 0x200, 0x11ff is inside and 0x1200 is not.
        if (segment.p_type == PT_LOAD && address >= start && address - start < segment.p_memsz)
            return true;
    }
    return false;
}

int visit(dl_phdr_info *object, size_t, void *data)
{
    auto *search = static_cast<Search *>(data);
    // Zero lets the iteration go on to the next object.
    if (!contains(*object, search->address))
        return 0;
    for (int i = 0; i < object->dlpi_phnum && search->id.isEmpty(); ++i) {
        const ElfW(Phdr) &segment = object->dlpi_phdr[i];
        if (segment.p_type == PT_NOTE)
            search->id = gnuBuildId(reinterpret_cast<const unsigned char *>(object->dlpi_addr + segment.p_vaddr),
                                    segment.p_filesz, segment.p_align);
    }
    return 1; // found the library: stop
}

} // namespace

QString buildSignature()
{
    Search search;
    search.address = reinterpret_cast<ElfW(Addr)>(&buildSignature);
    dl_iterate_phdr(visit, &search);
    return search.id;
}
