// The application framework layer: include this one header.
//
// Notes for code written against it:
// - Message tables: DECLARE_MESSAGE_MAP() in the class, BEGIN_MESSAGE_MAP(Class, Base) ...
//   END_MESSAGE_MAP() in its file, entries as ON_COMMAND(id, &Class::OnX) or directly as
//   fw::OnCommand<&Class::OnX>(id). Each entry is checked against the handler's type.
// - A program gets wWinMain and a library DllMain from the framework when it has none of
//   its own; the library's CWinApp then runs InitInstance when it is loaded.
// - Every module (program, library) has its own application object, resources and prompt
//   handler. Message boxes go through AfxShowMessageBox; tests answer them with
//   CMessageBoxAnswers.
// - CWnd::FromHandle and GetDlgItem may give temporary objects: they stay valid while the
//   current message is handled and go at the next idle time of the thread's loop.
// - Exceptions are thrown as pointers (CFileException* ...) and freed with Delete().
// - Format takes CString arguments as their text; printf rules are the Windows runtime's.
#pragma once
#include "FrameworkDefs.h"
#include "CString.h"
#include "CArray.h"
#include "CStringList.h"
#include "CObject.h"
#include "CException.h"
#include "CFileException.h"
#include "CTime.h"
#include "CFile.h"
#include "CFileFind.h"
#include "CMutex.h"
#include "CSingleLock.h"
#include "CCmdTarget.h"
#include "CWinThread.h"
#include "CWinApp.h"
#include "ModuleState.h"
#include "MessageBox.h"
#include "CWaitCursor.h"
#include "CRect.h"
#include "FrameworkIds.h"
#include "CWnd.h"
#include "CCmdUI.h"
#include "CMenu.h"
#include "CGdiObject.h"
#include "CDC.h"
#include "CImageList.h"
#include "Controls.h"
#include "CCheckListBox.h"
#include "CommonControls.h"
#include "CDialog.h"
#include "DataExchange.h"
#include "CPropertySheet.h"
#include "CommonDialogs.h"
#include "CPrintDialog.h"
#include "CDocument.h"
#include "CView.h"
#include "CControlBar.h"
#include "CFrameWnd.h"
#include "CDocTemplate.h"
#include "CRecentFileList.h"
#include "CToolBar.h"
#include "CStatusBar.h"
#include "CReBar.h"
#include "CSplitterWnd.h"
#include "CCtrlView.h"
#include "OleDragDrop.h"
