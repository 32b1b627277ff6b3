// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "display/CBufferedStatic.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

CBufferedStatic::CBufferedStatic(QWidget* parent) : QWidget(parent) {
    // Every pixel is drawn by the display itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

CBufferedStatic::~CBufferedStatic() = default;

void CBufferedStatic::CreateBackBuffer() {
    // The image is made only once. A later resize keeps the old image size.
    if (!m_backBuffer.isNull()) {
        return;
    }
    const qreal ratio = devicePixelRatioF();
    // Sizes are rounded up so the image covers the whole widget. For example, 422 × 318 at a ratio
    // of 1.5 gives 633 × 477 pixels.
    const QSize pixels(static_cast<int>(std::ceil(width() * ratio)),
                       static_cast<int>(std::ceil(height() * ratio)));
    // expandedTo keeps the image at least 1 × 1, so a zero-size widget still gets a non-null image
    // and the early return applies on the next paint.
    m_backBuffer = QImage(pixels.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    m_backBuffer.setDevicePixelRatio(ratio);
    m_backBuffer.fill(Qt::black);
}

void CBufferedStatic::paintEvent(QPaintEvent* /*event*/) {
    // The main window creates the buffer at start-up; a display shown without it still paints.
    CreateBackBuffer();
    {
        // The inner scope ends the buffer's painter before the finished image is copied to the
        // window.
        QPainter buffer(&m_backBuffer);
        DrawContent(buffer, rect());
    }
    QPainter window(this);
    window.drawImage(QPoint(0, 0), m_backBuffer);
}

QFont CBufferedStatic::DisplayFont(const QString& face, int pixelHeight, int weight) {
    // Probed once per process. QFontInfo reports the family actually resolved, so any other name
    // there means the face is not installed.
    static const bool hasArialBlack = [] {
        const QFont probe(QStringLiteral("Arial Black"));
        return QFontInfo(probe).family().compare(QStringLiteral("Arial Black"),
                                                 Qt::CaseInsensitive) == 0;
    }();
    QFont font;
    if (face == QLatin1String("Arial Black") && !hasArialBlack) {
        font.setFamily(QStringLiteral("Arial"));
        font.setWeight(QFont::Black);
    } else {
        font.setFamily(face);
        // A weight of zero or below means normal; a positive value is passed through as a
        // QFont::Weight.
        font.setWeight(weight > 0 ? static_cast<QFont::Weight>(weight) : QFont::Normal);
    }
    font.setPixelSize(pixelHeight);
    font.setStyleStrategy(QFont::PreferDefault);
    return font;
}

void CBufferedStatic::TextOut(QPainter& painter, int x, int y, const QString& text) {
    // drawText places text by its baseline, so adding the ascent turns the cell's top into that
    // baseline.
    painter.drawText(QPoint(x, y + QFontMetrics(painter.font()).ascent()), text);
}
