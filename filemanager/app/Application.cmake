# The application object: start-up, instances, data files, tools, splash, About and exit.
