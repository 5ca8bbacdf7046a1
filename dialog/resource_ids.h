/* Resource and control ids of the plug-in's resources. Plain defines: the resource compiler
   reads this file too. */
#pragma once

#define IDD_IMPORT_MODEL 100

/* Number labels. */
#define IDC_VERSION_VALUE 112
#define IDC_GEOSET_COUNT 107
#define IDC_MATERIAL_COUNT 110
#define IDC_TEXTURE_COUNT 108
#define IDC_BONE_COUNT 109
#define IDC_HELPER_COUNT 113
#define IDC_SEQUENCE_COUNT 111

/* Lists. */
#define IDC_SEQUENCE_LIST 1006
#define IDC_TEXTURE_LIST 1007
#define IDC_BONE_LIST 1008
#define IDC_HELPER_LIST 1009

/* Controls nobody looks up. */
#define IDC_UNNAMED (-1)
