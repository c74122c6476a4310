// Menus: the menu bar built from the items, shortcuts, opening clicks and pop-up menus.
#include "platform/forms/menu.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <algorithm>
#include <memory>

#include "platform/forms/unanswered.h"
#include "platform/forms/widgets_internal.h"
#include "platform/win/clipboard.h"
#include "platform/win/event_runs.h"

namespace forms {

namespace {
PopupMenuHook g_popupHook;
int g_opening = 0;
// The item chosen in the pop-up menu that is open now.
std::weak_ptr<Menu*> g_popupChoice;

QString Normalized(const std::string& keys) {
    return QKeySequence(QString::fromStdString(keys)).toString(QKeySequence::PortableText);
}

// A choice made earlier reaches its item: an item gone by then, or whose window has been unloaded
// meanwhile, is skipped.
void RunChoice(const std::weak_ptr<Menu*>& item) {
    auto alive = item.lock();
    if (!alive) return;
    Menu& m = **alive;
    if (m.Parent() && !m.Parent()->Loaded()) return;
    m.DoClick();
}

// A chosen item runs once Qt's menu code has returned to the event loop, as a command arrives
// after a menu's own loop has ended: its handler may show a box, run DoEvents or rebuild the
// menus, and none of that may free a menu Qt is still inside. Chosen while a run is going, it
// waits until the run has returned.
void ChooseLater(const std::weak_ptr<Menu*>& item) {
    win::AfterRunsLater([item] { RunChoice(item); });
}

// Where a menu's choices go: the bar's run later, a pop-up menu's once it has closed.
enum class Choice { Later, AfterPopup };

void Fill(QMenu& qm, Menu& m, Choice choice);

// Opening a menu raises its Click first, so that its handler can set the items' states.
void FillOnOpen(QMenu* qm, Menu* m, Choice choice) {
    QObject::connect(qm, &QMenu::aboutToShow, qm, [qm, m, choice] {
        ++g_opening;  // the bar holding this menu must outlive the handler
        m->DoClick();
        --g_opening;
        for (QMenu* sub : qm->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) sub->deleteLater();
        qm->clear();
        Fill(*qm, *m, choice);
    });
}

void Fill(QMenu& qm, Menu& m, Choice choice) {
    for (Menu* it : m.Items()) {
        if (!it->Visible()) continue;
        if (it->IsSeparator()) {
            qm.addSeparator();
            continue;
        }
        if (!it->Items().empty()) {
            QMenu* sub = qm.addMenu(QString::fromStdString(it->Caption()));
            sub->setEnabled(it->Enabled());
            FillOnOpen(sub, it, choice);
            Fill(*sub, *it, choice);
            continue;
        }
        // The shortcut is shown here; the key itself is bound on the window (see BuildMenuBar).
        QString text = QString::fromStdString(it->Caption());
        if (!it->Shortcut.empty()) text += '\t' + QKeySequence(QString::fromStdString(it->Shortcut)).toString(QKeySequence::NativeText);
        QAction* a = qm.addAction(text);
        a->setEnabled(it->Enabled());
        a->setCheckable(it->Checked);
        a->setChecked(it->Checked);
        QObject::connect(a, &QAction::triggered, [item = it->Handle(), choice] {
            if (choice == Choice::Later) ChooseLater(item);
            else g_popupChoice = item;
        });
    }
}

// The edit's own menu copied item for item into `to`; a chosen copy names its original in
// `chosen`.
void CopyEditMenu(QMenu& from, QMenu& to, const std::shared_ptr<QPointer<QAction>>& chosen) {
    for (QAction* a : from.actions()) {
        if (!a->isVisible()) continue;
        if (a->isSeparator()) {
            to.addSeparator();
            continue;
        }
        if (QMenu* sub = a->menu()) {
            QMenu* copy = to.addMenu(a->icon(), a->text());
            copy->setEnabled(a->isEnabled());
            CopyEditMenu(*sub, *copy, chosen);
            continue;
        }
        QAction* c = to.addAction(a->icon(), a->text());
        c->setEnabled(a->isEnabled());
        c->setCheckable(a->isCheckable());
        c->setChecked(a->isChecked());
        QObject::connect(c, &QAction::triggered, [chosen, original = QPointer<QAction>(a)] { *chosen = original; });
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
            QObject::connect(a, &QAction::triggered, [item = m->Handle()] { ChooseLater(item); });
            continue;
        }
        QMenu* qm = bar->addMenu(QString::fromStdString(m->Caption()));
        qm->setEnabled(m->Enabled());
        FillOnOpen(qm, m, Choice::Later);
        Fill(*qm, *m, Choice::Later);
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
        // The window's own form runs it (an MDI form passes it to its active child), once the
        // key is done with (the item may rebuild the bar that holds this action) and no run is
        // going.
        QObject::connect(a, &QAction::triggered, [keys, window = QPointer<QWidget>(window)] {
            win::AfterRunsLater([keys, window] {
                if (!window) return;
                if (auto* owner = static_cast<Form*>(window->property("orvikForm").value<void*>())) owner->PressShortcut(keys);
            });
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
    g_popupChoice.reset();
    {
        win::OwnLevel level;
        QMenu qm;
        Fill(qm, menu, Choice::AfterPopup);
        qm.exec(QCursor::pos());
    }
    // The menu is closed and gone: its item's handler may do anything now, unless a run is going.
    std::weak_ptr<Menu*> chosen = std::move(g_popupChoice);
    g_popupChoice.reset();
    win::AfterRuns([chosen] { RunChoice(chosen); });
}

namespace detail {

bool ShowEditMenu(QObject* target, QContextMenuEvent* e) {
    // A multi-line edit gets the click on its viewport.
    QWidget* edit = qobject_cast<QLineEdit*>(target);
    if (!edit && target) {
        auto* area = qobject_cast<QAbstractScrollArea*>(target->parent());
        if (area && area->viewport() == target && (qobject_cast<QPlainTextEdit*>(area) || qobject_cast<QTextEdit*>(area)))
            edit = area;
    }
    if (!edit || edit->contextMenuPolicy() != Qt::DefaultContextMenu) return false;
    QPointer<QMenu> standard;
    if (auto* line = qobject_cast<QLineEdit*>(edit)) standard = line->createStandardContextMenu();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(edit)) standard = plain->createStandardContextMenu(e->pos());
    else if (auto* rich = qobject_cast<QTextEdit*>(edit)) standard = rich->createStandardContextMenu(e->pos());
    if (!standard) return true;
    // The copy is what the user sees; the edit's menu stays hidden, and alive until its chosen
    // command has run, after both menus have left Qt's menu code. The command is delivered to the
    // edit, so that it runs as its window's code (a box it asks for opens over that window).
    auto chosen = std::make_shared<QPointer<QAction>>();
    QPointer<QMenu> shown = new QMenu(edit);
    CopyEditMenu(*standard, *shown, chosen);
    QObject::connect(shown, &QMenu::aboutToHide, qApp, [standard, shown, chosen, target = QPointer<QWidget>(edit)] {
        // Both menus are the edit's children: gone with it.
        if (!target) return;
        QMetaObject::invokeMethod(target, [standard, shown, chosen] {
            if (QPointer<QAction> a = *chosen) a->trigger();
            delete shown;
            delete standard;
        }, Qt::QueuedConnection);
    }, Qt::SingleShotConnection);
    shown->popup(e->globalPos());
    e->accept();
    return true;
}

}  // namespace detail

}  // namespace forms
