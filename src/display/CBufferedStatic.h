// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>
#include <QWidget>

class QPainter;

// Base of the display windows: every paint draws into one off-screen image and copies it to the
// widget in a single step, so a display never flickers or shows half drawn.
class CBufferedStatic : public QWidget {
public:
    explicit CBufferedStatic(QWidget* parent = nullptr);
    ~CBufferedStatic() override;

    // The first call makes the image at the client size and the screen's device pixel ratio;
    // later calls change nothing.
    virtual void CreateBackBuffer();

    // Font by face and character height in pixels. "Arial Black" falls back to the Arial face at
    // black weight where the face itself is not installed.
    static QFont DisplayFont(const QString& face, int pixelHeight, int weight = 0);

protected:
    void paintEvent(QPaintEvent* event) override;

    // Draws the whole content; `client` is the client rectangle.
    virtual void DrawContent(QPainter& painter, const QRect& client) = 0;

    // Plain text-out: (x, y) is the top left of the text cell, not the baseline.
    static void TextOut(QPainter& painter, int x, int y, const QString& text);

private:
    QImage m_backBuffer;
};
