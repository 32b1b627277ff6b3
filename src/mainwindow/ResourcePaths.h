// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Pictures compiled into the program (library vovaze_res, drawn by tools/icons). The icon comes in
// several sizes beside this one (vovaze-16 ... vovaze-256).
namespace res {
inline constexpr const char* kIconSizes = ":/res/icons/vovaze-%1.png";   // 16 ... 256 px
inline constexpr const char* kButton = ":/res/bitmaps/button.png";       // the five readout buttons
inline constexpr const char* kAboutPicture = ":/res/bitmaps/about.png";  // across the About box
inline constexpr const char* kChartHidden =
    ":/res/bitmaps/chart-hidden.png";  // chart show/hide: hidden
inline constexpr const char* kChartShown =
    ":/res/bitmaps/chart-shown.png";  // chart show/hide: shown

// Toolbar buttons, 22 x 22
inline constexpr const char* kToolConnect = ":/res/toolbar/connect.png";
inline constexpr const char* kToolDisconnect = ":/res/toolbar/disconnect.png";
inline constexpr const char* kToolOpen = ":/res/toolbar/open.png";
inline constexpr const char* kToolFirst = ":/res/toolbar/first.png";
inline constexpr const char* kToolStart = ":/res/toolbar/play.png";
inline constexpr const char* kToolStop = ":/res/toolbar/stop.png";
inline constexpr const char* kToolRecord = ":/res/toolbar/record.png";
inline constexpr const char* kToolLast = ":/res/toolbar/last.png";
}  // namespace res
