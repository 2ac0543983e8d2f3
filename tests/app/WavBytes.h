// The 44-byte header of a finished 16-bit stereo 48 kHz WAV file holding
// `frames` sample frames, byte for byte, and a whole file read as bytes:
// tests of --audio-out compare a written file's start and size with them.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

inline std::string wavHeaderFor(std::uint32_t frames) {
    std::string h;
    auto word = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) h.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    const std::uint32_t data = frames * 4;
    h += "RIFF";
    word(36 + data, 4);
    h += "WAVEfmt ";
    word(16, 4);        // the format chunk's size
    word(1, 2);         // PCM
    word(2, 2);         // channels
    word(48000, 4);     // frames a second
    word(48000 * 4, 4); // bytes a second
    word(4, 2);         // bytes a frame
    word(16, 2);        // bits a sample
    h += "data";
    word(data, 4);
    return h;
}

inline std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
