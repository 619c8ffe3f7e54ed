// The bytes of one of the hand-made hostile files under tests/fixtures/hostile/.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline std::vector<uint8_t> hostileFixture(const std::string& name) {
    std::ifstream in(std::string(TD_FIXTURES_DIR) + "/hostile/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
