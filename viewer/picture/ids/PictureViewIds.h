// The picture viewer's command ids, as its menu in the library's resources has them: the
// viewer window posts and enables them; the program's tests send them to a viewer.
#pragma once
#include <windows.h>

struct PictureViewIds {
    // Commands of the viewer's menu that open its dialogs.
    static constexpr UINT kResizeCommand = 32801;
    static constexpr UINT kTypedZoomCommand = 32804;
    static constexpr UINT kSlideShowCommand = 32838;
    static constexpr UINT kPictureListCommand = 32796;
    static constexpr UINT kSelectionSizeCommand = 32938;
    // The rest of the viewer's commands.
    static constexpr UINT kCloseCommand = 32783;
    static constexpr UINT kDragSelectCommand = 32784;
    static constexpr UINT kDragScrollCommand = 32785;
    static constexpr UINT kAboutCommand = 32782;
    static constexpr UINT kOptionsCommand = 32787;
    static constexpr UINT kOpenInAppCommand = 32788;
    static constexpr UINT kInfoCommand = 32789;
    static constexpr UINT kFitWindowCommand = 32793;
    static constexpr UINT kNextCommand = 32794;
    static constexpr UINT kPreviousCommand = 32795;
    static constexpr UINT kWallpaperCentreCommand = 32798;
    static constexpr UINT kWallpaperTileCommand = 32799;
    static constexpr UINT kZoomOutCommand = 32802;
    static constexpr UINT kZoomInCommand = 32803;
    static constexpr UINT kFixedZoomFirst = 32805;  // 25 % ... 250 % in steps of 25
    static constexpr UINT kFixedZoomLast = 32814;
    static constexpr UINT kZoom100Command = 32808;
    static constexpr UINT kFullScreenCommand = 32815;
    static constexpr UINT kRotateLeftCommand = 32816;
    static constexpr UINT kRotateRightCommand = 32817;
    static constexpr UINT kFlipVerticalCommand = 32818;
    static constexpr UINT kFlipHorizontalCommand = 32819;
    static constexpr UINT kZoomToWindowCommand = 32837;
    static constexpr UINT kSendToFirst = 32839;
    static constexpr UINT kSendToLast = 32936;
    static constexpr UINT kNegativeCommand = 32943;
    static constexpr UINT kGreyCommand = 32944;
    static constexpr UINT kDepthFirst = 32947;  // 24 bits; 32951, 32952, 32953: 8, 4, 1 bits
    static constexpr UINT kDepth8Command = 32951;
    static constexpr UINT kDepth4Command = 32952;
    static constexpr UINT kDepth1Command = 32953;
    static constexpr UINT kStretchColorCommand = 32958;  // 32959 white on black, 32960 black on white
    static constexpr UINT kStretchLast = 32960;
    static constexpr UINT kSaveAsCommand = 57604;
    static constexpr UINT kPrintCommand = 57607;
    static constexpr UINT kCopyCommand = 57634;
    static constexpr UINT kPasteCommand = 57637;
    static constexpr UINT kHelpIndexCommand = 57666;
};
