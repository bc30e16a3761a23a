#pragma once
// The pictures of the main toolbar's tools, keyed by tool ID (exact): the shipped set of
// share/icons/tools/ (index.txt: "ID=file" lines; a PNG has a 22x22/ partner of the same name
// that larger toolbars take).

#include "base/Failure.h"

#include <QHash>
#include <QIcon>
#include <QString>

class ToolPictures {
public:
    // Reads the shipped set; a missing index leaves the set empty.
    void loadShipped();
    void add(const QString& key, const QIcon& icon) { icons_.insert(key, icon); }

    int count() const { return int(icons_.size()); }
    bool exists(const QString& key) const { return icons_.contains(key); }
    // Fails with 35601 when the key is missing.
    QIcon icon(const QString& key) const;

    // The folder of the shipped pictures.
    static QString folder();

private:
    QHash<QString, QIcon> icons_;
};
