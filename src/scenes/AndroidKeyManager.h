// The hardware keys: which one is held, and the exit question when the back key reaches nobody else.
#pragma once

#include "ui/AndroidKeyReult.h"

class UIMessageBox;

class AndroidKeyManager {
 public:
  // The held key on the phone platform (Home before Escape, the back key, before Menu), in every frame it
  // is held; AKR_None elsewhere.
  static AndroidKeyReult CheckKey();
  // Opens the exit question, unless a message box (the question itself or another) is open.
  static void MessageApplicationQuit();
  static void OnMsgBoxOK(UIMessageBox* box);
  static void OnMsgBoxCancle(UIMessageBox* box);
};
