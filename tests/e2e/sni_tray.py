"""A minimal StatusNotifierItem tray for tests, on the session bus of the user running it.

  sni_tray.py watch                  owns org.kde.StatusNotifierWatcher with a host registered,
                                     and prints "item SERVICE" for each item that registers
  sni_tray.py menu SERVICE           prints the item's menu labels, one a line
  sni_tray.py click SERVICE LABEL    clicks the menu entry with that label
  sni_tray.py activate SERVICE       activates the item, as a click on the icon does

SERVICE is what the item registered: a bus name, or a bus name with an object path.
"""
import sys

import dbus
import dbus.service

WATCHER = "org.kde.StatusNotifierWatcher"
ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"
# Qt reads IsStatusNotifierHostRegistered through an interface built from this description, so
# the properties must be in it; dbus-python's own description leaves them out.
INTROSPECTION = """<node>
 <interface name="org.kde.StatusNotifierWatcher">
  <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
  <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
  <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
  <property name="ProtocolVersion" type="i" access="read"/>
  <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
 </interface>
 <interface name="org.freedesktop.DBus.Properties">
  <method name="Get"><arg type="s" direction="in"/><arg type="s" direction="in"/>
   <arg type="v" direction="out"/></method>
  <method name="GetAll"><arg type="s" direction="in"/><arg type="a{sv}" direction="out"/></method>
 </interface>
 <interface name="org.freedesktop.DBus.Introspectable">
  <method name="Introspect"><arg type="s" direction="out"/></method>
 </interface>
</node>"""


class Watcher(dbus.service.Object):
    def __init__(self, bus):
        self.items = []
        self.name = dbus.service.BusName(WATCHER, bus)
        super().__init__(self.name, "/StatusNotifierWatcher")

    @dbus.service.method(WATCHER, in_signature="s", out_signature="", sender_keyword="sender")
    def RegisterStatusNotifierItem(self, service, sender=None):
        if not service.startswith("/"):
            item = service
        else:
            item = sender + service
        self.items.append(item)
        print("item " + item, flush=True)
        self.StatusNotifierItemRegistered(item)

    @dbus.service.method(WATCHER, in_signature="s", out_signature="")
    def RegisterStatusNotifierHost(self, service):
        pass

    @dbus.service.signal(WATCHER, signature="s")
    def StatusNotifierItemRegistered(self, item):
        pass

    @dbus.service.method(dbus.INTROSPECTABLE_IFACE, in_signature="", out_signature="s",
                         path_keyword="object_path", connection_keyword="connection")
    def Introspect(self, object_path, connection):
        return INTROSPECTION

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.GetAll(interface)[name]

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return {
            "RegisteredStatusNotifierItems": dbus.Array(self.items, signature="s"),
            "IsStatusNotifierHostRegistered": dbus.Boolean(True),
            "ProtocolVersion": dbus.Int32(0),
        }


def watch():
    from dbus.mainloop.glib import DBusGMainLoop
    from gi.repository import GLib
    DBusGMainLoop(set_as_default=True)
    watcher = Watcher(dbus.SessionBus())  # noqa: F841 (kept alive by the loop)
    print("ready", flush=True)
    GLib.MainLoop().run()


def item_proxy(bus, service):
    name, _, path = service.partition("/")
    return name, bus.get_object(name, "/" + path if path else "/StatusNotifierItem")


def menu_entries(bus, service):
    name, item = item_proxy(bus, service)
    menu_path = item.Get(ITEM, "Menu", dbus_interface=dbus.PROPERTIES_IFACE)
    menu = bus.get_object(name, menu_path)
    _, layout = menu.GetLayout(0, -1, dbus.Array([], signature="s"), dbus_interface=MENU)
    entries = []
    for child in layout[2]:
        identifier, properties = child[0], child[1]
        label = str(properties.get("label", ""))
        if label:
            entries.append((int(identifier), label.replace("&", "").replace("_", "")))
    return menu, entries


def main(argv):
    if argv[1] == "watch":
        watch()
        return 0
    bus = dbus.SessionBus()
    if argv[1] == "menu":
        for _, label in menu_entries(bus, argv[2])[1]:
            print(label)
    elif argv[1] == "click":
        menu, entries = menu_entries(bus, argv[2])
        identifier = next(i for i, label in entries if label == argv[3])
        menu.Event(dbus.Int32(identifier), "clicked", dbus.String("", variant_level=1),
                   dbus.UInt32(0), dbus_interface=MENU)
    elif argv[1] == "activate":
        item_proxy(bus, argv[2])[1].Activate(dbus.Int32(10), dbus.Int32(10),
                                             dbus_interface=ITEM)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
