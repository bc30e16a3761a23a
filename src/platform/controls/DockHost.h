#pragma once
// The docking host: forms docked around the central widget of a main window, in four panels
// (1 top, 2 bottom, 3 left, 4 right), each form in a QDockWidget named by its key.
//
// Events: formShow / formHide when a docked form really becomes shown or hidden, whether by
// showForm / hideForm or by the dock's own close button (never for tab switches or a
// minimised window); formDocked when a form is docked (by addForm or back from floating),
// formUnDocked when it floats; panelResize when a docked form changes size.
// A missing key, a key docked twice or a panel outside 1..4 is a Failure.
//
// Hiding a docked form that holds the keyboard hands it to the focus home, when the window gives
// one: left to itself, Qt hands it to the next widget of the window's focus chain, which may lie
// in another document's frame of an MDI area, and that frame then becomes the active one.

#include "base/Failure.h"

#include <QDockWidget>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QMainWindow;
class QWidget;

namespace platform {

class DockHost;

class DockedForm {
public:
    QString key() const { return key_; }
    bool shown() const { return shown_; }
    QWidget* form() const { return form_; }
    QDockWidget* dock() const { return dock_; }
    int panel() const;  // 1..4; 0 while floating

private:
    friend class DockHost;
    DockHost* host_ = nullptr;
    QString key_;
    QPointer<QWidget> form_;
    QPointer<QDockWidget> dock_;
    bool shown_ = false;
};

class DockPanel {
public:
    int index() const { return index_; }
    // Sizes in twips. A size set while the panel shows nothing applies when a form shows.
    int width() const;
    void setWidth(int twips);
    int height() const;
    void setHeight(int twips);
    // Whether the form is docked in this panel (shown or not).
    bool contains(const DockedForm& form) const;

private:
    friend class DockHost;
    QList<QDockWidget*> shownDocks() const;
    void apply();
    DockHost* host_ = nullptr;
    int index_ = 0;
    int widthPx_ = -1, heightPx_ = -1;
    bool pendingWidth_ = false, pendingHeight_ = false;
};

class DockHost : public QObject {
    Q_OBJECT
public:
    static constexpr int StyleHidden = 64;

    explicit DockHost(QMainWindow* window);
    ~DockHost() override;

    // Docks form in panel under key; style bit 64 docks it hidden, the other bits and the
    // second argument are accepted as they stand.
    DockedForm& addForm(QWidget* form, int one, int panel, const QString& key, int style);
    void showForm(const QString& key);
    void hideForm(const QString& key);
    // Brings the docking layout up to date: sizes set while a panel was empty apply now.
    void hostActivate();

    DockedForm& form(const QString& key) const;  // exact key
    DockedForm* findForm(const QString& key) const noexcept;
    QList<DockedForm*> forms() const;
    DockPanel& panel(int index) const;

    int backColor() const;
    void setBackColor(qint64 bgr);  // negative: unchanged

    QMainWindow* window() const { return window_; }

    // Where the keyboard goes when a docked form holding it is hidden; asked at each hide. A
    // null, hidden or disabled home leaves the focus to Qt.
    void setFocusHome(std::function<QWidget*()> home) { focusHome_ = std::move(home); }

Q_SIGNALS:
    void formDocked(platform::DockedForm* form);
    void formUnDocked(platform::DockedForm* form);
    void panelResize(platform::DockPanel* panel);
    void formShow(platform::DockedForm* form);
    void formHide(platform::DockedForm* form);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class DockPanel;
    friend class DockedForm;
    DockedForm* formOfDock(const QObject* dock) const;
    void setShown(DockedForm& form, bool shown, bool byUser);
    void handFocusHome(const QDockWidget& dock) const;

    QMainWindow* window_;
    std::vector<std::unique_ptr<DockedForm>> forms_;
    std::unique_ptr<DockPanel> panels_[4];
    int backColor_ = -1;
    std::function<QWidget*()> focusHome_;
};

}  // namespace platform
