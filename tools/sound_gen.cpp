// Build-time generator: writes the game's sounds as WAV files into the directory given.
#include <iostream>
#include <string>

#include "tools/SoundSynth.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: " << (argc > 0 ? argv[0] : "inkguard_sound_gen") << " OUTPUT_DIR\n";
        return 2;
    }
    std::string error;
    if (!soundsynth::WriteAll(argv[1], &error)) {
        std::cerr << "inkguard_sound_gen: " << error << "\n";
        return 1;
    }
    return 0;
}
