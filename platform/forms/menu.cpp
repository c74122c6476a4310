// Menus: the menu bar built from the items, shortcuts, opening clicks and pop-up menus.
#include "platform/forms/menu.h"

#include <QAction>
#include <QCursor>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>

#include "platform/forms/unanswered.h"
#include "platform/forms/widgets_internal.h"
#include "platform/win/clipboard.h"

namespace forms {

namespace {
PopupMenuHook g_popupHook;
int g_opening = 0;

QString Normalized(const std::string& keys) {
    return QKeySequence(QString::fromStdString(keys)).toString(QKeySequence::PortableText);
}

void Fill(QMenu& qm, Menu& m);

// Opening a menu raises its Click first, so that its handler can set the items' states.
void FillOnOpen(QMenu* qm, Menu* m) {
    QObject::connect(qm, &QMenu::aboutToShow, qm, [qm, m] {
        ++g_opening;  // the bar holding this menu must outlive the handler
        m->DoClick();
        --g_opening;
        for (QMenu* sub : qm->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) sub->deleteLater();
        qm->clear();
        Fill(*qm, *m);
    });
}

void Fill(QMenu& qm, Menu& m) {
    for (Menu* it : m.Items()) {
        if (!it->Visible()) continue;
        if (it->IsSeparator()) {
            qm.addSeparator();
            continue;
        }
        if (!it->Items().empty()) {
            QMenu* sub = qm.addMenu(QString::fromStdString(it->Caption()));
            sub->setEnabled(it->Enabled());
            FillOnOpen(sub, it);
            Fill(*sub, *it);
            continue;
        }
        // The shortcut is shown here; the key itself is bound on the window (see BuildMenuBar).
        QString text = QString::fromStdString(it->Caption());
        if (!it->Shortcut.empty()) text += '\t' + QKeySequence(QString::fromStdString(it->Shortcut)).toString(QKeySequence::NativeText);
        QAction* a = qm.addAction(text);
        a->setEnabled(it->Enabled());
        a->setCheckable(it->Checked);
        a->setChecked(it->Checked);
        QObject::connect(a, &QAction::triggered, [it] { it->DoClick(); });
    }
}

void CollectShortcuts(Menu& m, std::vector<Menu*>& out) {
    if (!m.Shortcut.empty()) out.push_back(&m);
    for (Menu* it : m.Items()) CollectShortcuts(*it, out);
}
}  // namespace

namespace detail {

bool MenuOpening() { return g_opening > 0; }

QWidget* BuildMenuBar(Form& source, QWidget* window) {
    std::vector<Menu*> tops;
    for (Menu* m : source.TopMenus())
        if (m->Visible()) tops.push_back(m);
    if (tops.empty()) return nullptr;
    auto* bar = new QMenuBar(window);
    bar->setNativeMenuBar(false);
    for (Menu* m : tops) {
        if (m->Items().empty()) {
            // A top-level item without a menu is chosen from the bar itself.
            QAction* a = bar->addAction(QString::fromStdString(m->Caption()));
            a->setEnabled(m->Enabled());
            QObject::connect(a, &QAction::triggered, [m] { m->DoClick(); });
            continue;
        }
        QMenu* qm = bar->addMenu(QString::fromStdString(m->Caption()));
        qm->setEnabled(m->Enabled());
        FillOnOpen(qm, m);
        Fill(*qm, *m);
    }
    // Keys: one action per shortcut on the window, always live, so that the menus above the
    // item open (and may enable it) before it is chosen.
    std::vector<Menu*> keyed;
    for (Menu* m : source.TopMenus()) CollectShortcuts(*m, keyed);
    for (Menu* m : keyed) {
        auto* a = new QAction(bar);
        a->setShortcut(QKeySequence(QString::fromStdString(m->Shortcut)));
        a->setShortcutContext(Qt::WindowShortcut);
        std::string keys = m->Shortcut;
        QObject::connect(a, &QAction::triggered, [keys, window] {
            // The window's own form runs it (an MDI form passes it to its active child).
            if (auto* owner = static_cast<Form*>(window->property("orvikForm").value<void*>())) owner->PressShortcut(keys);
        });
        window->addAction(a);
    }
    return bar;
}

Menu* FindShortcut(Form& f, const std::string& keys) {
    QString want = Normalized(keys);
    if (want.isEmpty()) return nullptr;
    std::vector<Menu*> keyed;
    for (Menu* m : f.TopMenus()) CollectShortcuts(*m, keyed);
    for (Menu* m : keyed)
        if (Normalized(m->Shortcut) == want) {
            bool shown = true;
            for (Menu* p = m; p; p = p->ParentMenu()) shown = shown && p->Visible();
            if (shown) return m;
        }
    return nullptr;
}

}  // namespace detail

Menu::~Menu() {
    SetParentMenu(nullptr);
    for (Menu* it : items_) it->parentMenu_ = nullptr;
}

void Menu::SetCaption(const std::string& s) {
    caption_ = s;
    if (Parent() && !parentMenu_) Parent()->RefreshMenuBar();  // items are rebuilt when their menu opens
}

void Menu::SetParentMenu(Menu* m) {
    if (parentMenu_) {
        auto& v = parentMenu_->items_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    parentMenu_ = m;
    if (m) m->items_.push_back(this);
}

void Menu::DoClick() {
    if (Enabled()) Click.Raise();
}

void SetPopupMenuHook(PopupMenuHook h) { g_popupHook = std::move(h); }

void PlaceItem(Menu& m, Menu* parent, const std::string& caption, const std::string& shortcut, bool enabled,
               bool visible) {
    m.SetParentMenu(parent);
    m.SetCaption(caption);
    m.Shortcut = shortcut;
    m.SetEnabled(enabled);
    m.SetVisible(visible);
}

int16_t ToggleCheck(Menu& m) {
    m.Checked = !m.Checked;
    return m.Checked ? -1 : 0;
}

void CheckOnly(ControlArray<Menu>& a, int Index) {
    a.ForEach([](Menu& m, int) { m.Checked = false; });
    if (a.Exists(Index)) a[Index].Checked = true;
}

void PopupMenu(Menu& menu) {
    menu.DoClick();  // the menu opens
    if (g_popupHook) {
        g_popupHook(menu);
        return;
    }
    if (detail::Unanswered("the pop-up menu \"" + menu.Caption() + "\"")) return;
    win::EnsureApplication();
    QMenu qm;
    Fill(qm, menu);
    qm.exec(QCursor::pos());
}

}  // namespace forms
