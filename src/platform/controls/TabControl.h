#pragma once
// The tab control: a strip of tabs over a stack of pages, tabs counted from 1.
//
// Events: tabClick(tab) when the selected tab changes, by the user or by setSelectedTab
// (not when the same tab is selected again). Adding, removing or hiding tabs raises nothing,
// even when that moves the selection. clientResized() when the page area changes size.
// Look-up by key ignores letter case; a missing key or a position outside 1..count is a Failure.

#include "base/Failure.h"
#include "platform/Xml.h"

#include <QRect>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <vector>

class QStackedWidget;
class QTabBar;

namespace platform {

class TabControl;

class Tab {
public:
    TabControl& control() const { return *control_; }
    QString key() const { return key_; }
    int index() const;  // 1-based position
    QString caption() const;
    void setCaption(const QString& caption);
    bool visible() const;
    void setVisible(bool visible);
    bool enabled() const;
    void setEnabled(bool enabled);
    QVariant data() const { return data_; }
    void setData(const QVariant& value) { data_ = value; }
    // The XML element the tab carries; the handle keeps its document alive.
    XmlNode node() const { return node_; }
    void setNode(const XmlNode& node) { node_ = node; }
    QWidget* page() const { return page_; }

private:
    friend class TabControl;
    Tab(TabControl& control, QString key, QWidget* page) : control_(&control), key_(std::move(key)), page_(page) {}
    TabControl* control_;
    QString key_;
    QVariant data_;
    XmlNode node_;
    QWidget* page_;
};

class TabControl : public QWidget {
    Q_OBJECT
public:
    explicit TabControl(QWidget* parent = nullptr);
    ~TabControl() override;

    int count() const { return int(tabs_.size()); }
    Tab& tab(int index) const;
    Tab& tab(const QString& key) const;
    Tab* findTab(const QString& key) const noexcept;
    // Adds a tab at the end with its own empty page. A non-empty key must be new.
    Tab& add(const QString& key = {}, const QString& caption = {});
    void remove(int index);
    void remove(const QString& key);

    Tab* selectedTab() const;
    int activeTab() const;  // 1-based; 0 when there is no tab
    void setSelectedTab(int index);
    void setSelectedTab(const QString& key);

    // Without headers the pages change only from code (a wizard's Back and Next).
    void setHeadersVisible(bool visible);
    bool headersVisible() const;

    QRect clientRect() const;  // the page area, in this control's pixels

    int backColor() const;
    void setBackColor(qint64 bgr);  // negative: unchanged
    int foreColor() const;
    void setForeColor(qint64 bgr);

    QTabBar* tabBar() const { return bar_; }

Q_SIGNALS:
    void tabClick(platform::Tab* tab);
    void clientResized();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class Tab;
    void select(int position0, bool raise);
    void syncPage();

    QTabBar* bar_;
    QStackedWidget* stack_;
    std::vector<std::unique_ptr<Tab>> tabs_;
};

}  // namespace platform
