#pragma once

// Value texts as a data logger writes them, shared by the benchmarks so that they measure the
// same data: a sign now and then, 1 to 5 integer digits and up to 6 decimals, never more than
// 12 characters; or, for the worst case, always 12 characters. And the long test of the report
// benchmarks: a million rows of 16 channels.

#include <charconv>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>

namespace vx::bench {

inline std::string RandomValueText(std::mt19937& random, bool full = false) {
    std::string text;
    if (full) {
        text = std::to_string(10000 + random() % 90000) + ".";
        while (text.size() < 12)
            text += static_cast<char>('0' + random() % 10);
        return text;
    }
    if (random() % 4 == 0)
        text += '-';
    const int intDigits = 1 + static_cast<int>(random() % 5);
    text += static_cast<char>('1' + random() % 9);
    for (int i = 1; i < intDigits; ++i)
        text += static_cast<char>('0' + random() % 10);
    const int decimals = static_cast<int>(random() % 7);
    if (decimals > 0 && text.size() + 1 + decimals <= 12) {
        text += '.';
        for (int i = 0; i < decimals; ++i)
            text += static_cast<char>('0' + random() % 10);
    }
    return text;
}

// A test file as the test reader takes it: the header rows of the demo test at `demoTest`,
// then 1,000,000 rows of 16 channels of values 0.00 .. 9999.99.
inline void WriteMillionRowTest(const std::string& path, const std::string& demoTest) {
    constexpr int kRows = 1000000;
    constexpr int kChannels = 16;
    std::ifstream bench(demoTest, std::ios::binary);
    std::string line;
    std::string out;
    for (int i = 0; i < 4 && std::getline(bench, line); ++i)
        out += line + "\n";
    std::string names, units, dashes;
    for (int c = 0; c < kChannels; ++c) {
        const char* sep = c + 1 < kChannels ? "\t" : "\r\n";
        names += "Canale" + std::to_string(c) + sep;
        units += std::string(c % 2 ? "N" : "mm") + sep;
        dashes += std::string("----") + sep;
    }
    out += names + units + dashes;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(out.data(), 1, out.size(), file);
    std::mt19937 random(5);
    std::uniform_int_distribution<int> value(0, 999999);
    char row[kChannels * 16];
    for (int r = 0; r < kRows; ++r) {
        char* p = row;
        for (int c = 0; c < kChannels; ++c) {
            const int v = value(random);
            p = std::to_chars(p, row + sizeof(row), v / 100).ptr;
            *p++ = '.';
            *p++ = char('0' + v / 10 % 10);
            *p++ = char('0' + v % 10);
            *p++ = c + 1 < kChannels ? '\t' : '\r';
        }
        *p++ = '\n';
        std::fwrite(row, 1, size_t(p - row), file);
    }
    std::fclose(file);
}

} // namespace vx::bench
