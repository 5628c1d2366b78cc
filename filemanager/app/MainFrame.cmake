# The main frame: bars, layout, instances, notification-area icon and its commands.
