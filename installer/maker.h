// The maker's notice of the welcome screens and the contact lines of the closing screen.
#pragma once

#include <array>
#include <string_view>

namespace placo {

inline constexpr std::string_view kMakerNotice = "(C) Korvane Systems";
inline constexpr std::array<std::string_view, 4> kMakerContact = {
    "Korvane Systems Ltd. ",
    "14 Harbour Row       ",
    "Port Elm PE1 4KV     ",
    "Tel. (555) 010-2040  ",
};

static_assert(kMakerNotice.size() == 19);
static_assert(kMakerContact[0].size() == 21 && kMakerContact[1].size() == 21 &&
              kMakerContact[2].size() == 21 && kMakerContact[3].size() == 21);

}  // namespace placo
