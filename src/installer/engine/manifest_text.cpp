// Copyright Quorvane. All rights reserved.
// The two manifests built into the installer: the current release's files and where the
// earlier releases of the suite put theirs.
#include "installer/engine/manifest.h"

namespace installer {

// Holds the data that drives installing and clean-up: two JSON texts compiled in as constants and
// handed out as views. parseManifest loads the "vars" of a text first, then reads the plug-in
// entries in order and replaces each "group" reference by that group's entries. The first text
// tells what to place and where; the second lists paths where files of the suite may lie from
// earlier releases. Ten path variables are defined in both with the same values, and neither text
// sees the other's definitions, so a folder change may have to be made twice.
std::string_view installManifestText() {
  // The raw literal passes both backslashes of each pair to the JSON parser, which decodes them to
  // one. Names such as $CC and $APPS are not defined here and come from the host variables. The
  // lr_files group works as a template whose $PLUGIN_ names take their values from the entry being
  // read. Each LR entry sets all six, because variables carry over between entries and one left
  // out would keep the previous plug-in's value. For VL on LR, $PLUGININDEX is VLLR, so Info.lua
  // is copied from the payload's VLLR sub-folder.
  static constexpr std::string_view text = R"json({
 "v1": {
  "info": {
   "last_date": "utc time..."
  },
  "vars": [
   {
    "name": "PSPLUGIN",
    "value": "$CC\\Quorvane"
   },
   {
    "name": "AF2PLUGIN",
    "value": "$AF2\\Quorvane"
   },
   {
    "name": "AF3PLUGIN",
    "value": "$AF3\\Quorvane"
   },
   {
    "name": "GLINTSUITE",
    "value": "$APPS\\Quorvane\\Glint Suite"
   },
   {
    "name": "PPRPLUGIN",
    "value": "$AEPP\\Quorvane"
   },
   {
    "name": "OFXPLUGIN",
    "value": "$OFX\\Quorvane"
   },
   {
    "name": "KITESUITE",
    "value": "$APPS\\Quorvane\\Kite Suite"
   },
   {
    "name": "COMMON",
    "value": "$APPS\\Quorvane\\Common"
   },
   {
    "name": "VCOMMON",
    "value": "$APPS\\Quorvane\\Kite Suite\\Common\\v3"
   },
   {
    "name": "ROOT",
    "value": "$APPS\\Quorvane"
   }
  ],
  "groups": [
   {
    "photo_common": [],
    "video_common": [
     {
      "name": "onnxruntime.dll",
      "dst": "$VCOMMON\\"
     },
     {
      "name": "DirectML.dll",
      "dst": "$VCOMMON\\"
     }
    ],
    "lr_files": [
     {
      "name": "$PLUGIN_APPNAME",
      "dst": "$GLINTSUITE\\$PLUGIN_FOLDER\\",
      "main": true
     },
     {
      "name": "Export to $PLUGIN_SHORTNAME Export subfolder.lrtemplate",
      "dst": "$LR_EXPORTPRESETS\\$PLUGIN_NAME\\"
     },
     {
      "name": "ExportFilterProvider.lua",
      "src": "$PLUGININDEX",
      "dst": "$LR_MODULES\\$PLUGIN_LRDEVPLUGIN\\"
     },
     {
      "name": "Info.lua",
      "src": "$PLUGININDEX",
      "dst": "$LR_MODULES\\$PLUGIN_LRDEVPLUGIN\\"
     },
     {
      "name": "Path.txt",
      "dst": "$LR_MODULES\\$PLUGIN_LRDEVPLUGIN\\",
      "write": [
       "$GLINTSUITE\\$PLUGIN_FOLDER\\$PLUGIN_APPNAME"
      ]
     },
     {
      "name": "$PLUGIN_NAME.lrtemplate",
      "dst": "$LR_EXTERNAL_EDITOR_PRESETS\\Quorvane\\",
      "write": [
       "s = {",
       "id = \"$PLUGIN_GUID\",",
       "internalName = \"$PLUGIN_NAME\",",
       "title = \"$PLUGIN_NAME\",",
       "type = \"ExternalEditor\",",
       "value = {",
       "externalEditingFormat = \"TIFF_None_16_ProPhotoRGB\",",
       "externalEditingFormat_dpi = 240,",
       "externalEditorFullPath = \"$GLINTSUITE\\$PLUGIN_FOLDER\\$PLUGIN_APPNAME\",",
       "},",
       "version = 0,",
       "}"
      ]
     }
    ]
   }
  ],
  "plugins": [
   {
    "name": "VL",
    "host": "PS",
    "licver": 4,
    "files": [
     {
      "name": "Velourn5.8bf",
      "dst": "$PSPLUGIN",
      "main": true
     },
     {
      "name": "QuorvanePluginConsole2.8li",
      "dst": "$PSPLUGIN"
     }
    ]
   },
   {
    "name": "QN",
    "host": "PS",
    "licver": 2,
    "files": [
     {
      "name": "Mutenza6.8bf",
      "dst": "$PSPLUGIN",
      "main": true
     },
     {
      "name": "QuorvanePluginConsole2.8li",
      "dst": "$PSPLUGIN"
     },
     {
      "group": "photo_common"
     }
    ]
   },
   {
    "name": "HX",
    "host": "PS",
    "licver": 2,
    "files": [
     {
      "name": "Halvix3.8bf",
      "dst": "$PSPLUGIN",
      "main": true
     },
     {
      "name": "QuorvanePluginConsole2.8li",
      "dst": "$PSPLUGIN"
     },
     {
      "group": "photo_common"
     }
    ]
   },
   {
    "name": "VL",
    "host": "LR",
    "licver": 4,
    "vars": [
     {
      "name": "PLUGIN_FOLDER",
      "value": "Velourn 5 Plug-in for Lightroom"
     },
     {
      "name": "PLUGIN_NAME",
      "value": "Quorvane Velourn 5"
     },
     {
      "name": "PLUGIN_LRDEVPLUGIN",
      "value": "velourn5.lrdevplugin"
     },
     {
      "name": "PLUGIN_APPNAME",
      "value": "Velourn5.exe"
     },
     {
      "name": "PLUGIN_GUID",
      "value": "{6C1E2A4B-3F7D-4E21-9B5A-2D8C0F71A3E6}"
     },
     {
      "name": "PLUGIN_SHORTNAME",
      "value": "Velourn"
     }
    ],
    "files": [
     {
      "group": "lr_files"
     }
    ]
   },
   {
    "name": "QN",
    "host": "LR",
    "licver": 2,
    "vars": [
     {
      "name": "PLUGIN_FOLDER",
      "value": "Mutenza 6 Plug-in for Lightroom"
     },
     {
      "name": "PLUGIN_NAME",
      "value": "Quorvane Mutenza 6"
     },
     {
      "name": "PLUGIN_LRDEVPLUGIN",
      "value": "mutenza6.lrdevplugin"
     },
     {
      "name": "PLUGIN_APPNAME",
      "value": "Mutenza6.exe"
     },
     {
      "name": "PLUGIN_GUID",
      "value": "{A93F5D20-7B1C-4C8E-8F42-51E6B9D0C7A4}"
     },
     {
      "name": "PLUGIN_SHORTNAME",
      "value": "Mutenza"
     }
    ],
    "files": [
     {
      "group": "lr_files"
     },
     {
      "group": "photo_common"
     }
    ]
   },
   {
    "name": "HX",
    "host": "LR",
    "licver": 2,
    "vars": [
     {
      "name": "PLUGIN_FOLDER",
      "value": "Halvix 3 Plug-in for Lightroom"
     },
     {
      "name": "PLUGIN_NAME",
      "value": "Quorvane Halvix 3"
     },
     {
      "name": "PLUGIN_LRDEVPLUGIN",
      "value": "halvix3.lrdevplugin"
     },
     {
      "name": "PLUGIN_APPNAME",
      "value": "Halvix3.exe"
     },
     {
      "name": "PLUGIN_GUID",
      "value": "{2E7B9C41-D05A-4F63-A1B8-C4F2E6309D75}"
     },
     {
      "name": "PLUGIN_SHORTNAME",
      "value": "Halvix"
     }
    ],
    "files": [
     {
      "group": "lr_files"
     },
     {
      "group": "photo_common"
     }
    ]
   },
   {
    "name": "VL",
    "host": "AF",
    "licver": 4,
    "files": [
     {
      "name": "Velourn5a.8bf",
      "dst": "$AF3PLUGIN",
      "main": true
     }
    ]
   },
   {
    "name": "QN",
    "host": "AF",
    "licver": 2,
    "files": [
     {
      "name": "Mutenza6a.8bf",
      "dst": "$AF3PLUGIN",
      "main": true
     }
    ]
   },
   {
    "name": "HX",
    "host": "AF",
    "licver": 2,
    "files": [
     {
      "name": "Halvix3a.8bf",
      "dst": "$AF3PLUGIN",
      "main": true
     }
    ]
   },
   {
    "name": "VVL",
    "host": "PPR",
    "licver": 3,
    "files": [
     {
      "name": "Velourn5.aex",
      "dst": "$PPRPLUGIN",
      "main": true
     },
     {
      "group": "video_common"
     }
    ]
   },
   {
    "name": "VMZ",
    "host": "PPR",
    "licver": 3,
    "files": [
     {
      "name": "Mutenza6.aex",
      "dst": "$PPRPLUGIN",
      "main": true
     }
    ]
   },
   {
    "name": "VHX",
    "host": "PPR",
    "licver": 3,
    "files": [
     {
      "name": "Halvix3.aex",
      "dst": "$PPRPLUGIN",
      "main": true
     }
    ]
   },
   {
    "name": "VVL",
    "host": "DVC",
    "licver": 3,
    "files": [
     {
      "name": "com.quorvane.velourn5plugin.ofx.png",
      "dst": "$OFXPLUGIN\\Velourn5.ofx.bundle\\Contents\\Resources\\"
     },
     {
      "name": "Velourn5.ofx",
      "dst": "$OFXPLUGIN\\Velourn5.ofx.bundle\\Contents\\Win64\\",
      "main": true
     },
     {
      "group": "video_common"
     }
    ]
   },
   {
    "name": "VMZ",
    "host": "DVC",
    "licver": 3,
    "files": [
     {
      "name": "com.quorvane.mutenza6plugin.ofx.png",
      "dst": "$OFXPLUGIN\\Mutenza6.ofx.bundle\\Contents\\Resources\\"
     },
     {
      "name": "Mutenza6.ofx",
      "dst": "$OFXPLUGIN\\Mutenza6.ofx.bundle\\Contents\\Win64\\",
      "main": true
     }
    ]
   },
   {
    "name": "VHX",
    "host": "DVC",
    "licver": 3,
    "files": [
     {
      "name": "com.quorvane.halvix3plugin.ofx.png",
      "dst": "$OFXPLUGIN\\Halvix3.ofx.bundle\\Contents\\Resources\\"
     },
     {
      "name": "Halvix3.ofx",
      "dst": "$OFXPLUGIN\\Halvix3.ofx.bundle\\Contents\\Win64\\",
      "main": true
     }
    ]
   }
  ]
 }
})json";
  // The view points into static storage, so it stays valid for the life of the process and a call
  // copies nothing. When parseJson refuses the text, parseManifest returns an empty list and not a
  // partial one, so a single syntax error above takes every plug-in out of the install view.
  return text;
}

// Has the layout of the install text plus three variables for the older "Pro" folders. Some paths
// stand in both texts, such as the current .8bf files in $PSPLUGIN, so whoever removes older files
// after an install must leave out what was just placed, as installPlugins does with its
// `installed` set. The PPR and DVC entries name none of the install text's destinations. Folders
// here have no trailing backslash while some in the install text do; destinationPath joins either
// form with the file name to the same path, so the two sides can be compared.
std::string_view uninstallManifestText() {
  // File names are written out in full, since no entry here sets the $PLUGIN_ variables and a
  // reference to one would stay unresolved. A name built by the lr_files group must therefore be
  // repeated by hand: with $PLUGIN_SHORTNAME as "Velourn", the export preset is "Export to Velourn
  // Export subfolder.lrtemplate". photo_others and video_others are empty arrays and add nothing
  // now; a file put into one reaches every PS, LR and AF entry, or every PPR and DVC entry.
  // video_onnx is named by both VVL entries, so its two paths belong to PPR and DVC alike.
  static constexpr std::string_view text = R"json({
 "v1": {
  "info": {
   "last_date": "utc time..."
  },
  "vars": [
   {
    "name": "PSPLUGIN",
    "value": "$CC\\Quorvane"
   },
   {
    "name": "AF2PLUGIN",
    "value": "$AF2\\Quorvane"
   },
   {
    "name": "AF3PLUGIN",
    "value": "$AF3\\Quorvane"
   },
   {
    "name": "GLINTSUITE",
    "value": "$APPS\\Quorvane\\Glint Suite"
   },
   {
    "name": "PPRPLUGIN",
    "value": "$AEPP\\Quorvane"
   },
   {
    "name": "OFXPLUGIN",
    "value": "$OFX\\Quorvane"
   },
   {
    "name": "KITESUITE",
    "value": "$APPS\\Quorvane\\Kite Suite"
   },
   {
    "name": "COMMON",
    "value": "$APPS\\Quorvane\\Common"
   },
   {
    "name": "VCOMMON",
    "value": "$APPS\\Quorvane\\Kite Suite\\Common\\v3"
   },
   {
    "name": "ROOT",
    "value": "$APPS\\Quorvane"
   },
   {
    "name": "PGLINTSUITE",
    "value": "$APPS\\Quorvane\\Pro Glint Suite"
   },
   {
    "name": "PKITESUITE",
    "value": "$APPS\\Quorvane\\Pro Kite Suite"
   },
   {
    "name": "PVCOMMON",
    "value": "$APPS\\Quorvane\\Pro Kite Suite\\Common\\v1"
   }
  ],
  "groups": [
   {
    "photo_others": [],
    "video_others": [],
    "video_onnx": [
     {
      "name": "DirectML.dll",
      "dst": "$PVCOMMON"
     },
     {
      "name": "onnxruntime.dll",
      "dst": "$PVCOMMON"
     }
    ]
   }
  ],
  "plugins": [
   {
    "name": "VL",
    "host": "PS",
    "files": [
     {
      "name": "Velourn4.8bf",
      "dst": "$PSPLUGIN"
     },
     {
      "name": "Velourn5.8bf",
      "dst": "$PSPLUGIN"
     },
     {
      "name": "QuorvanePluginConsole2.8li",
      "dst": "$PSPLUGIN"
     },
     {
      "name": "QuorvaneEULA.html",
      "dst": "$GLINTSUITE\\Velourn 5 Plug-in for Photoshop"
     },
     {
      "name": "OpenCV license.txt",
      "dst": "$GLINTSUITE\\Velourn 5 Plug-in for Photoshop"
     },
     {
      "name": "QuorvaneEULA.html",
      "dst": "$PGLINTSUITE\\Velourn 5 Plug-in for Photoshop"
     },
     {
      "name": "OpenCV license.txt",
      "dst": "$PGLINTSUITE\\Velourn 5 Plug-in for Photoshop"
     },
     {
      "group": "photo_others"
     }
    ]
   },
   {
    "name": "QN",
    "host": "PS",
    "files": [
     {
      "name": "Mutenza5.8bf",
      "dst": "$PSPLUGIN"
     },
     {
      "name": "Mutenza6.8bf",
      "dst": "$PSPLUGIN"
     },
     {
      "name": "QuorvanePluginConsole2.8li",
      "dst": "$PSPLUGIN"
     },
     {
      "name": "QuorvaneEULA.html",
      "dst": "$GLINTSUITE\\Mutenza 6 Plug-in for Photoshop"
     },
     {
      "name": "OpenCV license.txt",
      "dst": "$GLINTSUITE\\Mutenza 6 Plug-in for Photoshop"
     },
     {
      "name": "QuorvaneEULA.html",
      "dst": "$PGLINTSUITE\\Mutenza 6 Plug-in for Photoshop"
     },
     {
      "name": "OpenCV license.txt",
      "dst": "$PGLINTSUITE\\Mutenza 6 Plug-in for Photoshop"
     },
     {
      "group": "photo_others"
     }
    ]
   },
   {
    "name": "HX",
    "host": "PS",
    "files": [
     {
      "name": "Halvix2.8bf",
      "dst": "$PSPLUGIN"
     },
     {
      "name": "Halvix3.8bf",
      "dst": "$PSPLUGIN"
     },
     {
      "name": "QuorvanePluginConsole2.8li",
      "dst": "$PSPLUGIN"
     },
     {
      "name": "QuorvaneEULA.html",
      "dst": "$GLINTSUITE\\Halvix 3 Plug-in for Photoshop"
     },
     {
      "name": "OpenCV license.txt",
      "dst": "$GLINTSUITE\\Halvix 3 Plug-in for Photoshop"
     },
     {
      "name": "QuorvaneEULA.html",
      "dst": "$PGLINTSUITE\\Halvix 3 Plug-in for Photoshop"
     },
     {
      "name": "OpenCV license.txt",
      "dst": "$PGLINTSUITE\\Halvix 3 Plug-in for Photoshop"
     },
     {
      "group": "photo_others"
     }
    ]
   },
   {
    "name": "VL",
    "host": "AF",
    "files": [
     {
      "name": "Velourn4.8bf",
      "dst": "$AF2PLUGIN"
     },
     {
      "name": "Velourn4.8bf",
      "dst": "$AF3PLUGIN"
     },
     {
      "name": "Velourn5a.8bf",
      "dst": "$AF2PLUGIN"
     },
     {
      "name": "Velourn5a.8bf",
      "dst": "$AF3PLUGIN"
     },
     {
      "group": "photo_others"
     }
    ]
   },
   {
    "name": "QN",
    "host": "AF",
    "files": [
     {
      "name": "Mutenza5.8bf",
      "dst": "$AF2PLUGIN"
     },
     {
      "name": "Mutenza5.8bf",
      "dst": "$AF3PLUGIN"
     },
     {
      "name": "Mutenza6a.8bf",
      "dst": "$AF2PLUGIN"
     },
     {
      "name": "Mutenza6a.8bf",
      "dst": "$AF3PLUGIN"
     },
     {
      "group": "photo_others"
     }
    ]
   },
   {
    "name": "HX",
    "host": "AF",
    "files": [
     {
      "name": "Halvix2.8bf",
      "dst": "$AF2PLUGIN"
     },
     {
      "name": "Halvix2.8bf",
      "dst": "$AF3PLUGIN"
     },
     {
      "name": "Halvix3a.8bf",
      "dst": "$AF2PLUGIN"
     },
     {
      "name": "Halvix3a.8bf",
      "dst": "$AF3PLUGIN"
     },
     {
      "group": "photo_others"
     }
    ]
   },
   {
    "name": "VL",
    "host": "LR",
    "files": [
     {
      "name": "Velourn5.exe",
      "dst": "$GLINTSUITE\\Velourn 5 Plug-in for Lightroom"
     },
     {
      "name": "QuorvaneEULA.html",
      "dst": "$GLINTSUITE\\Velourn 5 Plug-in for Lightroom"
     },
     {
      "name": "OpenCV license.txt",
      "dst": "$GLINTSUITE\\Velourn 5 Plug-in for Lightroom"
     },
     {
      "name": "Velourn5.exe",
      "dst": "$PGLINTSUITE\\Velourn 5 Plug-in for Lightroom"
     },
     {
      "name": "QuorvaneEULA.html",
      "dst": "$PGLINTSUITE\\Velourn 5 Plug-in for Lightroom"
     },
     {
      "name": "OpenCV license.txt",
      "dst": "$PGLINTSUITE\\Velourn 5 Plug-in for Lightroom"
     },
     {
      "name": "Quorvane Velourn 5.lrtemplate",
      "dst": "$LR_EXTERNAL_EDITOR_PRESETS\\Quorvane"
     },
     {
      "name": "ExportFilterProvider.lua",
      "dst": "$LR_MODULES\\velourn5.lrdevplugin"
     },
     {
      "name": "Info.lua",
      "dst": "$LR_MODULES\\velourn5.lrdevplugin"
     },
     {
      "name": "Path.txt",
      "dst": "$LR_MODULES\\velourn5.lrdevplugin"
     },
     {
      "name": "Export to Velourn Export subfolder.lrtemplate",
      "dst": "$LR_EXPORTPRESETS\\Quorvane Velourn 5"
     },
     {
      "group": "photo_others"
     }
    ]
   },
   {
    "name": "QN",
    "host": "LR",
    "files": [
     {
      "name": "Mutenza6.exe",
      "dst": "$GLINTSUITE\\Mutenza 6 Plug-in for Lightroom"
     },
     {
      "name": "QuorvaneEULA.html",
      "dst": "$GLINTSUITE\\Mutenza 6 Plug-in for Lightroom"
     },
     {
      "name": "OpenCV license.txt",
      "dst": "$GLINTSUITE\\Mutenza 6 Plug-in for Lightroom"
     },
     {
      "name": "Mutenza6.exe",
      "dst": "$PGLINTSUITE\\Mutenza 6 Plug-in for Lightroom"
     },
     {
      "name": "QuorvaneEULA.html",
      "dst": "$PGLINTSUITE\\Mutenza 6 Plug-in for Lightroom"
     },
     {
      "name": "OpenCV license.txt",
      "dst": "$PGLINTSUITE\\Mutenza 6 Plug-in for Lightroom"
     },
     {
      "name": "Quorvane Mutenza 6.lrtemplate",
      "dst": "$LR_EXTERNAL_EDITOR_PRESETS\\Quorvane"
     },
     {
      "name": "ExportFilterProvider.lua",
      "dst": "$LR_MODULES\\mutenza6.lrdevplugin"
     },
     {
      "name": "Info.lua",
      "dst": "$LR_MODULES\\mutenza6.lrdevplugin"
     },
     {
      "name": "Path.txt",
      "dst": "$LR_MODULES\\mutenza6.lrdevplugin"
     },
     {
      "name": "Export to Mutenza Export subfolder.lrtemplate",
      "dst": "$LR_EXPORTPRESETS\\Quorvane Mutenza 6"
     },
     {
      "group": "photo_others"
     }
    ]
   },
   {
    "name": "HX",
    "host": "LR",
    "files": [
     {
      "name": "Halvix3.exe",
      "dst": "$GLINTSUITE\\Halvix 3 Plug-in for Lightroom"
     },
     {
      "name": "QuorvaneEULA.html",
      "dst": "$GLINTSUITE\\Halvix 3 Plug-in for Lightroom"
     },
     {
      "name": "OpenCV license.txt",
      "dst": "$GLINTSUITE\\Halvix 3 Plug-in for Lightroom"
     },
     {
      "name": "Halvix3.exe",
      "dst": "$PGLINTSUITE\\Halvix 3 Plug-in for Lightroom"
     },
     {
      "name": "QuorvaneEULA.html",
      "dst": "$PGLINTSUITE\\Halvix 3 Plug-in for Lightroom"
     },
     {
      "name": "OpenCV license.txt",
      "dst": "$PGLINTSUITE\\Halvix 3 Plug-in for Lightroom"
     },
     {
      "name": "Quorvane Halvix 3.lrtemplate",
      "dst": "$LR_EXTERNAL_EDITOR_PRESETS\\Quorvane"
     },
     {
      "name": "ExportFilterProvider.lua",
      "dst": "$LR_MODULES\\halvix3.lrdevplugin"
     },
     {
      "name": "Info.lua",
      "dst": "$LR_MODULES\\halvix3.lrdevplugin"
     },
     {
      "name": "Path.txt",
      "dst": "$LR_MODULES\\halvix3.lrdevplugin"
     },
     {
      "name": "Export to Halvix Export subfolder.lrtemplate",
      "dst": "$LR_EXPORTPRESETS\\Quorvane Halvix 3"
     },
     {
      "group": "photo_others"
     }
    ]
   },
   {
    "name": "VVL",
    "host": "PPR",
    "files": [
     {
      "name": "Velourn5.aex",
      "dst": "$KITESUITE\\Velourn 5 Plug-in for Premiere Pro and After Effects"
     },
     {
      "name": "Velourn5.aex",
      "dst": "$PKITESUITE\\Velourn 5 Plug-in for Premiere Pro and After Effects"
     },
     {
      "group": "video_onnx"
     },
     {
      "group": "video_others"
     }
    ]
   },
   {
    "name": "VMZ",
    "host": "PPR",
    "files": [
     {
      "name": "Mutenza6.aex",
      "dst": "$KITESUITE\\Mutenza 6 Plug-in for Premiere Pro and After Effects"
     },
     {
      "name": "Mutenza6.aex",
      "dst": "$PKITESUITE\\Mutenza 6 Plug-in for Premiere Pro and After Effects"
     },
     {
      "group": "video_others"
     }
    ]
   },
   {
    "name": "VHX",
    "host": "PPR",
    "files": [
     {
      "name": "Halvix3.aex",
      "dst": "$KITESUITE\\Halvix 3 Plug-in for Premiere Pro and After Effects"
     },
     {
      "group": "video_others"
     }
    ]
   },
   {
    "name": "VVL",
    "host": "DVC",
    "files": [
     {
      "name": "com.quorvane.velourn5plugin.ofx.png",
      "dst": "$KITESUITE\\Velourn 5 Plug-in for DaVinci Resolve\\Velourn5.ofx.bundle\\Contents\\Resources"
     },
     {
      "name": "Velourn5.ofx",
      "dst": "$KITESUITE\\Velourn 5 Plug-in for DaVinci Resolve\\Velourn5.ofx.bundle\\Contents\\Win64"
     },
     {
      "name": "com.quorvane.velourn5plugin.ofx.png",
      "dst": "$PKITESUITE\\Velourn 5 Plug-in for DaVinci Resolve\\Velourn5.ofx.bundle\\Contents\\Resources"
     },
     {
      "name": "Velourn5.ofx",
      "dst": "$PKITESUITE\\Velourn 5 Plug-in for DaVinci Resolve\\Velourn5.ofx.bundle\\Contents\\Win64"
     },
     {
      "group": "video_onnx"
     },
     {
      "group": "video_others"
     }
    ]
   },
   {
    "name": "VMZ",
    "host": "DVC",
    "files": [
     {
      "name": "com.quorvane.mutenza6plugin.ofx.png",
      "dst": "$KITESUITE\\Mutenza 6 Plug-in for DaVinci Resolve\\Mutenza6.ofx.bundle\\Contents\\Resources"
     },
     {
      "name": "Mutenza6.ofx",
      "dst": "$KITESUITE\\Mutenza 6 Plug-in for DaVinci Resolve\\Mutenza6.ofx.bundle\\Contents\\Win64"
     },
     {
      "name": "com.quorvane.mutenza6plugin.ofx.png",
      "dst": "$PKITESUITE\\Mutenza 6 Plug-in for DaVinci Resolve\\Mutenza6.ofx.bundle\\Contents\\Resources"
     },
     {
      "name": "Mutenza6.ofx",
      "dst": "$PKITESUITE\\Mutenza 6 Plug-in for DaVinci Resolve\\Mutenza6.ofx.bundle\\Contents\\Win64"
     },
     {
      "group": "video_others"
     }
    ]
   },
   {
    "name": "VHX",
    "host": "DVC",
    "files": [
     {
      "name": "com.quorvane.halvix3plugin.ofx.png",
      "dst": "$KITESUITE\\Halvix 3 Plug-in for DaVinci Resolve\\Halvix3.ofx.bundle\\Contents\\Resources"
     },
     {
      "name": "Halvix3.ofx",
      "dst": "$KITESUITE\\Halvix 3 Plug-in for DaVinci Resolve\\Halvix3.ofx.bundle\\Contents\\Win64"
     },
     {
      "group": "video_others"
     }
    ]
   }
  ]
 }
})json";
  // The view carries its own length, which parseManifest needs: it passes the parser a begin and
  // an end pointer and does not look for a terminating zero.
  return text;
}

}  // namespace installer
