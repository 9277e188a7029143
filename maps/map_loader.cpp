// SPDX-License-Identifier: GPL-3.0-or-later
#include "maps/map_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>

namespace quorvel::maps {

namespace {

using WriteMap = void (*)(const char*, const MapContents*, const MapOptions*, std::string*);

/// The folder of the running program, with a slash at the end; empty when unknown.
std::string programFolder()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    const std::string program(path, static_cast<std::size_t>(length));
    return program.substr(0, program.rfind('/') + 1);
}

}  // namespace

std::string writeMapThroughModule(const std::string& pathUtf8, const MapContents& contents, const MapOptions& options)
{
    static WriteMap writeMap = nullptr;
    static std::string failure;
    if (!writeMap && failure.empty()) {
        // Beside the program while it is built, in the library folder once installed.
        void* module = dlopen((programFolder() + "quorvel-map.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module)
            module = dlopen(QUORVEL_MAP_MODULE_INSTALLED, RTLD_NOW | RTLD_LOCAL);
        if (module)
            writeMap = reinterpret_cast<WriteMap>(dlsym(module, "quorvelWriteMap"));
        if (!writeMap) {
            const char* why = dlerror();
            failure = std::string("the drawing module could not be loaded: ") + (why ? why : "quorvel-map.so");
        }
    }
    if (!writeMap)
        return failure;
    std::string error;
    writeMap(pathUtf8.c_str(), &contents, &options, &error);
    return error;
}

}  // namespace quorvel::maps
