// Windows of higher floors that lower floors show by name: the effect, text and colour dialogs,
// the animation windows, the browser, photo and batch tools. Each registers how it is shown at
// start-up; tests register stand-ins.
//
// A dialog with data of its own to take and give back has a request: a struct of the dialog's,
// filled by the caller, whose answer fields the dialog sets and the caller reads after the show.
//     RegisterNamedDialog<ICanvasHost, RotateRequest>("frmOrvikRotate",
//         [](ICanvasHost& host, RotateRequest& request) { ... });
//     RotateRequest request{.width = w, .height = h};
//     if (!ShowNamedDialog<ICanvasHost>("frmOrvikRotate", *this, request) || !request.applied) return;
// A window with no host but a request registers with the request in the host's place:
//     RegisterNamedWindow<FileBrowserRequest>("frmOrvikFileBrowser", [](FileBrowserRequest& r) { ... });
// A window shown directly by its own floor is given the request in its Request member first.
//
// A window that works on a window of its caller gets that window, its host, from the caller: a
// document dialog the canvas host (ICanvasHost: the paint document or the frame editor), an
// animation dialog the animation window. It never looks for it through the active form.
//     // at start-up, in the window's own folder:
//     RegisterNamedWindow<ICanvasHost>("frmOrvikRotate", [](ICanvasHost& host) {
//         frmOrvikRotate& dlg = forms::Default<frmOrvikRotate>();
//         dlg.Host = &host;
//         dlg.Show(forms::Modal);
//     });
//     // in the command, which holds its host:
//     if (!ShowNamedWindow<ICanvasHost>("frmOrvikRotate", *this)) return;
// A window registered without a host opens from any caller, with or without one.
//
// Every name the program shows is registered at start-up (scripts/check_named_windows.py and the
// start-up tests hold it so): a name asked for that is not registered for the caller is a fault of
// the program, not something a user can mend. The caller then goes on as if the window had been
// cancelled, and the unregistered-window handler is told; by default it writes one line naming the
// window to standard error, the test fixtures make it fail the test.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace basOrvikMain {

using WindowOpener = std::function<void()>;
// The opener of a window that works on its caller's window.
template <class Host>
using HostedOpener = std::function<void(Host&)>;

// name as the window is called ("frmOrvikGIFani"); an empty opener removes it, whatever its kind.
// Names compare without regard to case.
void RegisterNamedWindow(const std::string& name, WindowOpener open);
template <class Host>
void RegisterNamedWindow(const std::string& name, std::type_identity_t<HostedOpener<Host>> open);

// Shows the named window (modally for a modal one) and returns when the opener does; false when
// no window of that name is registered for the caller, and then nothing was shown. A window that
// needs a host is not registered for a caller without one, nor for a caller with another kind.
bool ShowNamedWindow(const std::string& name);
template <class Host>
bool ShowNamedWindow(const std::string& name, std::type_identity_t<Host>& host);
bool NamedWindowRegistered(const std::string& name);
template <class Host>
bool NamedWindowRegistered(const std::string& name);

// A dialog that works on its caller's host with a request of its own type. It opens only for a
// caller of that host with that request; the request outlives the show, so the dialog answers in it.
template <class Host, class Request>
using DialogOpener = std::function<void(Host&, Request&)>;
template <class Host, class Request>
void RegisterNamedDialog(const std::string& name, std::type_identity_t<DialogOpener<Host, Request>> open);
template <class Host, class Request>
bool ShowNamedDialog(const std::string& name, std::type_identity_t<Host>& host, Request& request);
template <class Host, class Request>
bool NamedDialogRegistered(const std::string& name);

// Told the name of every window ShowNamedWindow could not show; an empty handler puts the default
// (one line on standard error) back. Returns the handler it replaces.
using UnregisteredWindowHandler = std::function<void(const std::string& name)>;
UnregisteredWindowHandler SetUnregisteredWindowHandler(UnregisteredWindowHandler handler);

// ---- The registry under the templates ----
namespace named_windows {
// What is registered under a name: the kind of host it takes (typeid(void) for a window that
// needs none) and its opener; empty when nothing is.
struct Entry {
    std::type_index host = typeid(void);
    std::function<void(void*)> open;
    explicit operator bool() const { return bool(open); }
};
void Register(const std::string& name, std::type_index host, std::function<void(void*)> open);
bool Registered(const std::string& name, std::type_index host);
bool Show(const std::string& name, std::type_index host, void* hostWindow);
// Every registered name, and what is registered under one: for whoever has to put the registry
// back as it found it (Register with the entry's own host and opener).
std::vector<std::string> Names();
Entry Get(const std::string& name);
}  // namespace named_windows

template <class Host>
void RegisterNamedWindow(const std::string& name, std::type_identity_t<HostedOpener<Host>> open) {
    if (!open) return RegisterNamedWindow(name, WindowOpener());
    named_windows::Register(name, typeid(Host), [open = std::move(open)](void* h) { open(*static_cast<Host*>(h)); });
}

template <class Host>
bool ShowNamedWindow(const std::string& name, std::type_identity_t<Host>& host) {
    return named_windows::Show(name, typeid(Host), &host);
}

template <class Host>
bool NamedWindowRegistered(const std::string& name) {
    return named_windows::Registered(name, typeid(Host));
}

namespace named_windows {
// What a dialog with a request is shown with; its type is the kind the registry keeps.
template <class Host, class Request>
struct DialogCall {
    Host& host;
    Request& request;
};
}  // namespace named_windows

template <class Host, class Request>
void RegisterNamedDialog(const std::string& name, std::type_identity_t<DialogOpener<Host, Request>> open) {
    using Call = named_windows::DialogCall<Host, Request>;
    if (!open) return RegisterNamedWindow(name, WindowOpener());
    named_windows::Register(name, typeid(Call), [open = std::move(open)](void* c) {
        Call& call = *static_cast<Call*>(c);
        open(call.host, call.request);
    });
}

template <class Host, class Request>
bool ShowNamedDialog(const std::string& name, std::type_identity_t<Host>& host, Request& request) {
    named_windows::DialogCall<Host, Request> call{host, request};
    return named_windows::Show(name, typeid(call), &call);
}

template <class Host, class Request>
bool NamedDialogRegistered(const std::string& name) {
    return named_windows::Registered(name, typeid(named_windows::DialogCall<Host, Request>));
}

}  // namespace basOrvikMain
