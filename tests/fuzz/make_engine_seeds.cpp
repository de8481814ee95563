// SPDX-License-Identifier: MIT
// Writes the seed corpus of the fuzz targets of the music engine: driver files of every device
// format, and GDM modules (ours, and the test module made elsewhere when the shared test data is
// there), one folder per target under the folder given.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "sample_files.h"
#include "platform/openmpt/driver_file.h"

namespace {

std::string root;

void seed(const std::string& target, const std::string& name, const Bytes& bytes) {
    std::string dir = root + "/" + target;
    mkdir(dir.c_str(), 0755);
    std::ofstream out(dir + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write the seed %s/%s\n", dir.c_str(), name.c_str());
        std::exit(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s SEED-FOLDER [SHARED-TEST-MODULE]\n", argv[0]);
        return 2;
    }
    root = argv[1];
    mkdir(root.c_str(), 0755);

    const DeviceFormat formats[] = {{44100, 16, 2}, {22050, 8, 1}, {44100, 8, 1}, {22050, 8, 2}, {8000, 16, 1}};
    int n = 0;
    for (const DeviceFormat& f : formats)
        seed("driver_file", "driver" + std::to_string(n++) + ".mse", driverFileBytes("SB16", f));
    Bytes wrongVersion = driverFileBytes("SB16", formats[0]);
    wrongVersion[16] = 2;
    seed("driver_file", "version2.mse", wrongVersion);

    for (int channels : {1, 6, 8}) {
        Bytes module = sampleModule(channels);
        std::string name = "song" + std::to_string(channels) + ".gdm";
        seed("module", name, module);
        seed("gdm_song", name, module);
    }
    if (argc == 3) {
        std::ifstream in(argv[2], std::ios::binary);
        Bytes shared((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!shared.empty()) {
            seed("module", "shared.gdm", shared);
            seed("gdm_song", "shared.gdm", shared);
        }
    }
    return 0;
}
