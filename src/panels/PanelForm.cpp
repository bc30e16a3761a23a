#include "panels/PanelForm.h"

#include "core/General.h"
#include "core/TextLoader.h"

#include <QApplication>

PanelForm::PanelForm(const QString& name, const QString& caption, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    setWindowTitle(caption);
    connect(qApp, &QApplication::focusChanged, this, &PanelForm::focusChanged);
}

void PanelForm::followTree(const DocumentTree& tree, bool shown) {
    Q_UNUSED(tree);
    Q_UNUSED(shown);
}

std::optional<QString> PanelForm::loadText(const QString& key) const {
    TextLoader texts;
    if (!texts.isOpen()) return std::nullopt;
    return texts.get(objectName(), key);
}

void PanelForm::loadTexts(const QList<PanelText>& texts) const {
    TextLoader catalog;
    if (!catalog.isOpen()) return;
    for (const PanelText& t : texts)
        quietStep([&] {
            const QString text = catalog.get(objectName(), t.key);
            if (!text.isEmpty()) t.set(text);
        });
}

void PanelForm::focusChanged(QWidget* old, QWidget* now) {
    Q_UNUSED(old);
    // A widget that is not shown takes the focus only for a moment, while the window hides
    // and shows itself again (a maximised frame does): that is no visit of the user.
    const bool isIn = now && now->isVisible() && (now == this || isAncestorOf(now));
    if (isIn == inside_) return;
    inside_ = isIn;
    try {
        if (isIn)
            raise([&] { Q_EMIT Activate(); });
        else
            raise([&] { Q_EMIT Deactivate(); });
    } catch (const Failure& f) {
        General::ReportError(
            f, objectName() + (isIn ? QStringLiteral(".Form_Activate") : QStringLiteral(".Form_Deactivate")), Caption(),
            false);
    }
}
