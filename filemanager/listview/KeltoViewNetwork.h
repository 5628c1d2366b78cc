// The file list's network pickers: the shell's network computers (33204) and the nearby
// computers of the network enumeration (33418). OK takes the document to the chosen folder.
#pragma once

class CKeltoView;

void RunNetworkComputerChooser(CKeltoView& view);
void RunNearbyComputerChooser(CKeltoView& view);
