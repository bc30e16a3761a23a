#pragma once
// Controls of the editing dialogs laid out in code at their design places and sizes, given in
// twips (15 twips to a pixel).

#include "platform/FramedDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace EditorLayout {
inline void place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(FramedDialog::tw(left), FramedDialog::tw(top), FramedDialog::tw(width), FramedDialog::tw(height));
}

// The dialog's content above a row of buttons at the bottom right (OK, Cancel).
inline void layOut(QWidget* body, QWidget* content, std::initializer_list<QWidget*> buttons) {
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addStretch(1);
    for (QWidget* b : buttons) row->addWidget(b);
    auto* layout = new QVBoxLayout(body);
    const int margin = FramedDialog::tw(60);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(content, 1);
    layout->addLayout(row);
}

// A self-contained tab (events, extended properties) filling its page.
inline void fill(QWidget* page, QWidget* content) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(content);
}

// A label of the design: its name, its caption as plain text.
inline QLabel* label(QWidget* parent, const char* name, const QString& caption) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    return l;
}
}  // namespace EditorLayout
