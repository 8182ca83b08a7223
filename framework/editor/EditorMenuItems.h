#pragma once

// Item ids of the editor's menus: the preset box's menu and the editor's context menu share them,
// and the editor performs them by id.
namespace EditorMenuItems
{
    enum Id : int
    {
        dismissed = 0,
        resetToOriginalState = 1,
        saveAsNewUserPreset = 2,
        overwriteUserPreset = 3,
        deleteUserPreset = 4,
        copyState = 5,
        pasteState = 6,
        shareState = 7,
        saveAsDefaultState = 8,
        revertDefaultState = 9,
        scale100 = 20,
        scale125 = 21,
        scale150 = 22,
        instanceName = 99
    };
}
