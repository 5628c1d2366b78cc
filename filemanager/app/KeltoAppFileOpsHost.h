// The file operations' link to the application: the instance's own copy mutex name, the
// application's profile and the colour depth taken at start-up. Installed first thing at
// start-up, so that no copy, tree or drive bar of a second window uses the first's mutex.
#pragma once

class CKeltoApp;

void InstallFileOpsHost(CKeltoApp& app);
// Takes the link away again when it is this application's.
void UninstallFileOpsHost(CKeltoApp& app);
