#!/usr/bin/python3
"""A screen reader's ear: prints, as one JSON text a line, the description of every object that
tells the accessibility bus (AT-SPI) its description changed, read back from it over the bus.
Prints "ready" once it listens."""

import json

import pyatspi


def heard(event):
    try:
        description = event.source.description
    except Exception as error:  # the object may be gone by now
        description = "unreadable: %s" % error
    print(json.dumps(description), flush=True)


pyatspi.Registry.registerEventListener(heard, "object:property-change:accessible-description")
print("ready", flush=True)
pyatspi.Registry.start()
