#pragma once

// Pictures compiled into the program. A missing one loads as an empty icon or pixmap, so the
// window still works without them.
namespace res {
inline constexpr const char* kIcon = ":/res/icon128.png";
inline constexpr const char* kButton = ":/res/bitmap134.png";        // the five readout buttons
inline constexpr const char* kAboutPicture = ":/res/bitmap139.png";  // across the About box
inline constexpr const char* kChartHidden = ":/res/bitmap141.png";   // chart show/hide: hidden
inline constexpr const char* kChartShown = ":/res/bitmap142.png";    // chart show/hide: shown

// Toolbar buttons, 22 x 22
inline constexpr const char* kToolConnect = ":/res/toolbar/connect.png";
inline constexpr const char* kToolDisconnect = ":/res/toolbar/disconnect.png";
inline constexpr const char* kToolOpen = ":/res/toolbar/open.png";
inline constexpr const char* kToolFirst = ":/res/toolbar/first.png";
inline constexpr const char* kToolStart = ":/res/toolbar/start.png";
inline constexpr const char* kToolStop = ":/res/toolbar/stop.png";
inline constexpr const char* kToolRecord = ":/res/toolbar/record.png";
inline constexpr const char* kToolLast = ":/res/toolbar/last.png";
}  // namespace res
