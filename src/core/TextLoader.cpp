/*
 * Constructing the object opens the current language's catalogue; without a file for it open_
 * stays false.
 */
#include "core/TextLoader.h"

#include "platform/cCustomize.h"

TextLoader::TextLoader() {
    cCustomize settings;
    language_ = settings.GetCurrentLanguage();
    QString folder = settings.GetLanguagesFolder();
    if (!settings.ExistLanguage(language_, folder)) return;
    open_ = catalog_.Open(language_, folder);
}
