#pragma once
// The shared opening sequence of every text-loading procedure: a settings store and a
// catalogue of the current language. When the language has no file, or it does not open,
// isOpen() is false and the caller changes nothing.
//
//   TextLoader texts;
//   if (!texts.isOpen()) return;
//   quietStep([&] { setCaption(texts.get("frmAbout", "cmdClose")); });

#include "platform/LanguageCatalog.h"

#include <QString>

class TextLoader {
public:
    TextLoader();  // may raise a Failure of the settings store
    bool isOpen() const { return open_; }
    QString get(const QString& section, const QString& key) const { return catalog_.GetText(section, key); }
    QString language() const { return language_; }

private:
    LanguageCatalog catalog_;
    QString language_;
    bool open_ = false;
};
