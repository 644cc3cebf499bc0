// The package version text and the description text.
#include "pipeline/vek-tovra-version.h"

#include <cstdio>
#include <cstring>

#include "effects/common/bix_version.h"
#include "effects/loudness/bix_halden_ver.h"
#include "effects/surround/bix_bix3d_ver.h"
#include "effects/surround/bix_gravo_ver.h"
#include "effects/surround/bix_latora_ver.h"
#include "effects/surround/bix_plena_ver.h"

const char vek_tovra_pkg_version_string[] = "1.20.26.0.14816";

// Lines 3, 4 and 9 identify the build; they are fixed so that every build of the same
// source carries the same text.
const char vek_tovra_pkg_description_string_core[] =
    "VEK Tovra SDK\n"
    " Version  1.20.26.0.14816\n"
    " Time     2026-12-26 00:00:00\n"
    " Source   vektovra main 1.20.26.0\n"
    " Math     floating point\n"
    " OS       Android\n"
    " CPU      x86\n"
    " Compiler GNU i686-linux-android-gcc 4.8.0\n"
    " Checksum 00000000000000000000000000000000\n"
    " Component versions \n"
    "  Tovra            1.20.26.0\n"
    "  Ossia            1.4.6.0\n"
    "  Zuv              1.0.0.0\n"
    "  Oriel v2         2.0.0.0\n"
    "  Foundation lib   1.1.0.0\n";

namespace {

// Appends text to the zero-terminated contents of buffer, cutting off what does not fit.
void append_bounded(char* buffer, std::size_t capacity, const char* text) {
    if (capacity == 0) return;
    const std::size_t used = strnlen(buffer, capacity - 1);
    const std::size_t room = capacity - 1 - used;
    const std::size_t n = strnlen(text, room);
    std::memcpy(buffer + used, text, n);
    buffer[used + n] = '\0';
}

struct ComponentLine {
    const char* label;  // two blanks, the name, blanks up to 19 characters
    VEK_TovraVersionGetter lib;
    VEK_TovraVersionGetter tech;
};

constexpr ComponentLine kComponents[] = {
    {"  Active EQ        ", BIX_AEQ_GetLibVersion, BIX_AEQ_GetTechVersion},
    {"  Graphic EQ       ", BIX_GEQ_GetLibVersion, BIX_GEQ_GetTechVersion},
    {"  Plena            ", BIX_Plena_GetLibVersion, BIX_Plena_GetTechVersion},
    {"  Latora           ", BIX_Latora_GetLibVersion, BIX_Latora_GetTechVersion},
    {"  BIX 3D           ", BIX_BIX3D_GetLibVersion, BIX_BIX3D_GetTechVersion},
    {"  Gravo HD         ", BIX_GRAVO_GetLibVersion, BIX_GRAVO_GetTechVersion},
    {"  Halden HD        ", BIX_Halden_GetLibVersion, BIX_Halden_GetTechVersion},
    {"  BIX Common       ", BIX_Common_GetLibVersion, BIX_Common_GetTechVersion},
};

// The one description text of the library; written only while it is first built.
char vek_tovra_pkg_description_string[kVekTovraDescriptionCapacity];

bool build_description() {
    char* text = vek_tovra_pkg_description_string;
    text[0] = '\0';
    append_bounded(text, kVekTovraDescriptionCapacity, vek_tovra_pkg_description_string_core);
    for (const ComponentLine& c : kComponents)
        GetBIXVersionString(text, kVekTovraDescriptionCapacity, c.label, c.lib, c.tech);
    return true;
}

}  // namespace

void GetBIXVersionString(char* buffer, std::size_t capacity, const char* label,
                         VEK_TovraVersionGetter lib, VEK_TovraVersionGetter tech) {
    if (buffer == nullptr || capacity == 0 || label == nullptr || lib == nullptr ||
        tech == nullptr)
        return;
    unsigned v[8];
    for (int i = 0; i < 4; ++i) {
        v[i] = lib(i);
        v[4 + i] = tech(i);
    }
    char version[32];
    std::snprintf(version, sizeof version, "lib %u.%u.%u.%u tech %u.%u.%u.%u", v[0], v[1], v[2],
                  v[3], v[4], v[5], v[6], v[7]);
    append_bounded(buffer, capacity, label);
    append_bounded(buffer, capacity, version);
    append_bounded(buffer, capacity, "\n");
}

const char* VEK_Tovra_UpdateDescriptionString() {
    // Built once: the text depends only on constants, and rebuilding the shared buffer
    // in place while another thread reads it would be a data race.
    [[maybe_unused]] static const bool built = build_description();
    return vek_tovra_pkg_description_string;
}
