/*
 * Carries the two filter flags between the public members and their check boxes, into the boxes
 * when the dialog opens and back when OK is pressed.
 */
#include "DlgAttrMask.h"

#include "FileOpsResource.h"

CDlgAttrMask::CDlgAttrMask(CWnd* parent) : CDialog(IDD_ATTR_MASK, parent) {}

void CDlgAttrMask::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Check(dx, IDC_ATTR_SHOW_SYSTEM, m_bShowSystem);
    DDX_Check(dx, IDC_ATTR_SHOW_HIDDEN, m_bShowHidden);
}
