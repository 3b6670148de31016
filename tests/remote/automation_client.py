#!/usr/bin/python3
"""A program driving Tavrin's automation objects over the session bus through GLib's own D-Bus client.

automation_client.py STEPS [NAME]: to the program at the bus name NAME (its well-known name by default); STEPS is a JSON list run in order on up to two connections of their own, which stay
open until the last step; the results are printed as one JSON list. A step:
  {"create": "CurrentTrack", "conn": 0}                      -> the new object's path
  {"call": [path, interface, member, signature, [args]]}     -> the reply's values, or {"error", "message"}
  {"get": [path, interface, property]}                       -> the value
  {"set": [path, interface, property, signature, value]}
  {"release": path}
  {"raw": path}                                              -> the introspection's XML
  {"shipped": file}                                          -> the interfaces of an interface file, as below
  {"introspect": path}                                       -> the interfaces as {name: [[kind, member, dispid,
                                                                 in-signature, out-signature, access]]}
"$N" in a path is the result of step N.
"""
import json
import sys
import xml.etree.ElementTree as ET

from gi.repository import Gio, GLib

SERVICE = sys.argv[2] if len(sys.argv) > 2 else "org.tavrin.Tavrin7"


def connect():
    address = Gio.dbus_address_get_for_bus_sync(Gio.BusType.SESSION, None)
    flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
    return Gio.DBusConnection.new_for_address_sync(address, flags, None, None)


def interfaces(xml_text):
    """The interfaces of an introspection (or of the shipped file) in a form that compares as a whole."""
    found = {}
    for iface in ET.fromstring(xml_text).iter("interface"):
        name = iface.get("name")
        if name.startswith("org.freedesktop.DBus."):
            continue
        members = []
        for item in iface:
            if item.tag not in ("method", "property"):
                continue
            dispid = next((a.get("value") for a in item.findall("annotation")
                           if a.get("name") == "org.tavrin.Tavrin7.DispID"), None)
            args = item.findall("arg")
            ins = "".join(a.get("type") for a in args if a.get("direction", "in") == "in")
            outs = "".join(a.get("type") for a in args if a.get("direction") == "out")
            if item.tag == "property":
                outs = item.get("type")
            members.append([item.tag, item.get("name"), dispid, ins, outs, item.get("access")])
        found[name] = members
    return found


def main():
    steps = json.loads(sys.argv[1])
    connections = {}
    results = []

    def path_of(text):
        if isinstance(text, str) and text.startswith("$"):
            value = results[int(text[1:])]
            return value[0] if isinstance(value, (list, tuple)) else value
        return text

    def call(conn, path, interface, member, signature, args):
        params = GLib.Variant("(" + signature + ")", tuple(args)) if signature else None
        try:
            reply = conn.call_sync(SERVICE, path_of(path), interface, member, params, None,
                                   Gio.DBusCallFlags.NONE, 10000, None)
            return list(reply.unpack()) if reply is not None else []
        except GLib.Error as e:
            name = Gio.DBusError.get_remote_error(e)
            return {"error": name, "message": e.message.split(name + ": ", 1)[-1]}

    for step in steps:
        index = step.get("conn", 0)
        if index not in connections:
            connections[index] = connect()
        conn = connections[index]
        if "create" in step:
            reply = call(conn, "/org/tavrin/Tavrin7", "org.tavrin.Tavrin7.Automation", "Create", "s", [step["create"]])
            results.append(reply if isinstance(reply, dict) else reply[0])
        elif "call" in step:
            results.append(call(conn, *step["call"]))
        elif "get" in step:
            path, interface, prop = step["get"]
            reply = call(conn, path, "org.freedesktop.DBus.Properties", "Get", "ss", [interface, prop])
            results.append(reply if isinstance(reply, dict) else reply[0])
        elif "set" in step:
            path, interface, prop, signature, value = step["set"]
            try:
                conn.call_sync(SERVICE, path_of(path), "org.freedesktop.DBus.Properties", "Set",
                               GLib.Variant("(ssv)", (interface, prop, GLib.Variant(signature, value))), None,
                               Gio.DBusCallFlags.NONE, 10000, None)
                results.append([])
            except GLib.Error as e:
                results.append({"error": Gio.DBusError.get_remote_error(e), "message": e.message})
        elif "release" in step:
            results.append(call(conn, step["release"], "org.tavrin.Tavrin7.Object", "Release", "", []))
        elif "introspect" in step:
            reply = call(conn, step["introspect"], "org.freedesktop.DBus.Introspectable", "Introspect", "", [])
            results.append(reply if isinstance(reply, dict) else interfaces(reply[0]))
        elif "raw" in step:
            reply = call(conn, step["raw"], "org.freedesktop.DBus.Introspectable", "Introspect", "", [])
            results.append(reply if isinstance(reply, dict) else reply[0])
        elif "shipped" in step:
            with open(step["shipped"], encoding="utf-8") as f:
                results.append(interfaces(f.read()))
    print(json.dumps(results))


if __name__ == "__main__":
    main()
