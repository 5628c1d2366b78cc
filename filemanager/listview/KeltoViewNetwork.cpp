/*
 * Shows one of two network choosers through a helper on their common base and changes the
 * document's folder, unless the user cancels or the path is empty.
 */
#include "KeltoViewNetwork.h"

#include "DlgNethood.h"
#include "KeltoDoc.h"
#include "KeltoView.h"

namespace {

void GoToChosen(CKeltoView& view, CNetBrowseDialog& chooser)
{
    if (chooser.DoModal() != IDOK || chooser.m_strPath.IsEmpty())
        return;
    if (CKeltoDoc* doc = view.GetDocument())
        doc->ChangeFolder(chooser.m_strPath, FALSE);
}

}  // namespace

void RunNetworkComputerChooser(CKeltoView& view)
{
    CNetWorkComputer chooser(&view);
    GoToChosen(view, chooser);
}

void RunNearbyComputerChooser(CKeltoView& view)
{
    CDlgNethood chooser(&view);
    GoToChosen(view, chooser);
}
