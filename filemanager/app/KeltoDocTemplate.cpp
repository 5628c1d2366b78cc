/*
 * Gives MFC the run-time classes from which it creates the document, frame and view.
 */
#include "KeltoDocTemplate.h"

#include "KeltoDoc.h"
#include "MainFrame.h"

CSingleDocTemplate* MakeKeltoDocTemplate()
{
    return new CSingleDocTemplate(kMainFrameResourceId, RUNTIME_CLASS(CKeltoDoc), RUNTIME_CLASS(CMainFrame),
                                  RUNTIME_CLASS(CKeltoView));
}
