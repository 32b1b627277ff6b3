// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class CEventSource;

// Receives the events of a CEventSource. The data is lent for the duration of the call only.
class CEventListener {
public:
    virtual ~CEventListener() = default;
    virtual int OnEvent(CEventSource* source, int code, const void* data) = 0;
};
