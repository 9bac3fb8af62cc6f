#pragma once
// Numbers of the resources that the program and its resource script share.
#define IDD_SETTINGS 100
#define IDC_PREVIEW_PANEL 101
#define IDC_SETTINGS_PANEL 102
#define IDC_MOONS_LABEL 103
#define IDC_SHOW_SUN 104
#define IDC_MOONS 105
#define IDC_MOONS_COUNT 106
