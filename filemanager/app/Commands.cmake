# Key-assignment tables, the command table, the main menu and the screen-reader bridge.
