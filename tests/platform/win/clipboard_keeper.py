#!/usr/bin/python3
# A minimal clipboard manager for the tests (the freedesktop CLIPBOARD_MANAGER protocol): says
# "ready" once it holds the manager selection; when the clipboard's owner asks it to save
# (SAVE_TARGETS), it fetches image/png from CLIPBOARD, writes it to the file named on the
# command line, says "saved", answers the owner and ends. It ends by itself after 60 seconds.
import signal, sys
from Xlib import X, display
from Xlib.protocol import event

signal.alarm(60)
out = sys.argv[1]
d = display.Display()
win = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent, event_mask=X.PropertyChangeMask)
atom = d.intern_atom
MANAGER, SAVE, CLIP, PNG, PROP = atom('CLIPBOARD_MANAGER'), atom('SAVE_TARGETS'), atom('CLIPBOARD'), atom('image/png'), atom('KEEPER_DATA')
INCR = atom('INCR')
win.set_selection_owner(MANAGER, X.CurrentTime)
d.flush()
if d.get_selection_owner(MANAGER) != win:
    sys.exit('could not hold CLIPBOARD_MANAGER')
print('ready', flush=True)


def fetch(target):
    win.convert_selection(CLIP, target, PROP, X.CurrentTime)
    d.flush()
    while True:
        e = d.next_event()
        if e.type != X.SelectionNotify or e.requestor != win:
            continue
        if e.property == X.NONE:
            return None
        p = win.get_full_property(PROP, X.AnyPropertyType)
        win.delete_property(PROP)
        if p is None or p.property_type != INCR:
            return bytes(p.value) if p is not None else None
        data = b''
        while True:  # the data comes in pieces
            e = d.next_event()
            if e.type == X.PropertyNotify and e.atom == PROP and e.state == X.PropertyNewValue:
                q = win.get_full_property(PROP, X.AnyPropertyType)
                win.delete_property(PROP)
                if not q or not q.value:
                    return data
                data += bytes(q.value)


while True:
    e = d.next_event()
    if e.type == X.SelectionRequest and e.selection == MANAGER and e.target == SAVE:
        png = fetch(PNG)
        if png is not None:
            with open(out, 'wb') as f:
                f.write(png)
        print('saved' if png is not None else 'nothing', flush=True)
        e.requestor.send_event(event.SelectionNotify(time=e.time, requestor=e.requestor, selection=e.selection,
                                                     target=e.target, property=e.property))
        d.flush()
        sys.exit(0)
