// The tags of the HUD's counters, by which the battle (and the tests) find them again.
#pragma once

namespace battletag {

// Money and waves beside their icons, lives on the lives icon at the path's exit.
constexpr int kMoneyLabel = 103;
constexpr int kLivesLabel = 104;
constexpr int kWaveLabel = 110;
// The lives pill of the HUD, beside the coins: its count and its heart.
constexpr int kHudLivesLabel = 111;
constexpr int kHudLivesHeart = 112;

} // namespace battletag
