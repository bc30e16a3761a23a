#pragma once
// The description of an item in each content language of the document, as every editing
// dialog shows it: a combo of the document's languages (the item's default flagged), a box with
// the text of the shown language, and a button that makes the shown language the default.
// One routine for every host (the condition and attribute editors, the state, subprocess and
// activity dialogs, the text editor, the documentation panel): the host owns the controls and
// the loading flag and hands them in; the routine works on the host's working copy of the item.
//
// Hosts call, in this order: FillLanguages and MergeLanguages while their loading flag is up;
// after the load, cmbDescriptionLanguages_Change once for an existing item; SaveDescriptionData
// first on OK. The three handlers go on the combo's change, the button's click and the box's
// change. Languages are compared in code, exactly (never through a query built from an id).
//
// Mended on purpose: a document without a default language shows its first language (typing
// is then stored there, not dropped), and set-as-default with no language selected does nothing.
// A text is stored into a language only once the box shows that language's text: when showing
// it fails, the box stays empty and locked and nothing is stored over the text (see guardBox).
//
// The item is either a model object (setItem: its `Description` holds the entries) or a bare
// description node (setHolder: an element whose `Languages` holds them, as documentation is).
// The list of languages is a combo box or any list with the same face (a toolbar's combo tool).

#include "base/Failure.h"
#include "platform/Xml.h"
#include "platform/processmodel/MultiLanguageText.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QObject;
class SSCommand;
namespace platform {
class ComboBox;
class RichTextBox;
}  // namespace platform

class DescriptionLanguages {
public:
    // The box is reached through these two, so that any text control (plain rich-text box,
    // line edit) can host the text.
    struct Box {
        std::function<QString()> text;
        std::function<void(const QString&)> setText;
    };
    // The list of languages: entries counted from 0, -1 = none chosen. setIndex chooses an entry
    // and shows its text; setPicture may be left empty (a list without pictures).
    struct List {
        std::function<void()> clear;
        std::function<void(const QString&)> add;
        std::function<int()> count;
        std::function<QString(int)> entry;
        std::function<int()> index;
        std::function<void(int)> setIndex;
        std::function<QString()> text;
        std::function<void(int, const QString&)> setPicture;
    };
    // Reports a failing step of a handler (shown to the user) with the handler's name.
    using Reporter = std::function<void(const Failure& failure, const QString& handler)>;

    // form: the host's name for failure sources (" frmEditCondition.MergeLanguages() ").
    // updating: the host's loading flag; the handlers do nothing while it is up.
    DescriptionLanguages(QString form, platform::ComboBox* languages, Box box, bool& updating, Reporter report);
    DescriptionLanguages(QString form, List languages, Box box, bool& updating, Reporter report);

    // Makes the routine of a dialog whose text is a plain rich-text box, and connects the
    // combo's change, the set-as-default button's click and the box's change to it.
    static void attach(std::optional<DescriptionLanguages>& routine, QObject* dialog, const QString& form,
                       platform::ComboBox* languages, SSCommand* setAsDefault, platform::RichTextBox* box,
                       bool& updating, Reporter report);

    // A host that shows a stored text itself, by its language (taking only the beginning of a
    // very long one); without it the box is given the whole text.
    void setShowStored(std::function<void(const QString& languageId)> show) { showStored_ = std::move(show); }
    // The rich-text box behind Box, when it is one (attach and connectControls set it): it is
    // locked while a text is put in and stays locked when that fails, and nothing is stored from
    // it while it shows a text only in part (too long to show at once, or unreadable).
    void guardBox(platform::RichTextBox* box);

    // Further combos that list the same languages (the attribute-language combo of the
    // condition editors); they are filled with the first and get no picture.
    void addMirror(platform::ComboBox* combo) { mirrors_.append(combo); }
    // The picture key of the default language in the combo.
    static QString flagPicture() { return QStringLiteral("Flag"); }

    // The document's languages (a copy of its Languages element) and the working copy.
    void setLanguages(const XmlNode& languages) { languages_ = languages; }
    void setItem(const DescribedObject& item) {
        item_.emplace(item);
        holder_ = XmlNode();
    }
    // Or the texts straight in an element whose child `Languages` holds the entries (a diagram
    // entity's texts, an activity's instance description).
    void setHolder(const XmlNode& holder) {
        item_.reset();
        holder_ = holder;
    }

    // The language the box shows and stores into; empty until the merge chose one.
    QString DescriptionLanguage() const { return descriptionLanguage_; }
    // The language the last merge showed (the item's default, else the document's), also when
    // the list does not hold it.
    QString ShownLanguage() const { return shownLanguage_; }
    // The description node the routine works on: the item's, made when missing, or the holder.
    XmlNode descriptionNode();

    // Puts the three handlers on the combo's change, the button's click and the box's change.
    void connectControls(QObject* context, SSCommand* setAsDefault, platform::RichTextBox* box);

    void FillLanguages();
    void MergeLanguages();
    void SaveDescriptionData();

    void cmbDescriptionLanguages_Change();
    void cmdSetAsDefault_Click();
    void rtfDescription_Change();

private:
    QString trace(const char* procedure) const;
    QList<XmlNode> documentLanguages() const;
    QString documentDefault() const;
    bool documentHas(const QString& languageId) const;
    void addMissingLanguages();
    // The element whose `Languages` the routine edits, and the four edits it makes there.
    XmlNode textHolder();
    QString textIn(const QString& languageId);
    void showText(const QString& languageId);
    void storeText(const QString& languageId, const QString& value);
    void clearDefaults();
    void markDefault(const QString& languageId);

    QString form_;
    List list_;
    platform::ComboBox* combo_ = nullptr;  // the combo behind list_, when it is one
    QList<platform::ComboBox*> mirrors_;
    Box box_;
    std::function<void(const QString&)> showStored_;
    QPointer<platform::RichTextBox> guarded_;
    bool& updating_;
    Reporter report_;
    XmlNode languages_;
    std::optional<DescribedObject> item_;
    XmlNode holder_;
    QString descriptionLanguage_;
    QString shownLanguage_;
};

// A working copy of a text element (its child Languages holds the entries: a menu item's
// Description, an entity) as the item the routine edits, for the dialogs that edit such an
// element rather than a model object. The given element changes only through writeBack.
class DescribedCopy {
public:
    explicit DescribedCopy(const XmlNode& element);
    DescribedObject& item() { return item_; }
    // The element's children become those of the copy.
    void writeBack(XmlNode& element) const;

private:
    class Text : public DescribedObject {
    public:
        explicit Text(const XmlNode& element) : DescribedObject("Text") { LoadXml(element); }
    };
    XmlDocument doc_;
    Text item_;
};
