// The fuzzers that read settings get their input as a settings file: one temporary file per
// fuzzer run, rewritten with each input.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

// Writes the input over the run's file and returns the file's path.
inline const std::string& WriteSettingsFile(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = [] {
        char templ[] = "/tmp/tolva2-fuzz-settings-XXXXXX";
        int fd = mkstemp(templ);
        if (fd >= 0)
            close(fd);
        return std::string(templ);
    }();
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}
