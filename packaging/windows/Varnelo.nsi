; The installer of Varnelo for Windows, built by scripts/package with makensis:
;   makensis -DVERSION=1.0.0 -DPUBLISHER=... -DPROGRAM=path/to/Varnelo.exe
;            -DICON=path/to/Varnelo.ico -DWIZARD_PICTURE=path/to/164x314.bmp
;            -DARCH=x86|amd64 -DOUTFILE=path/to/Setup.exe
;            packaging/windows/Varnelo.nsi
; ARCH=x86 is the installer that ships (the 32-bit program); ARCH=amd64 installs
; the 64-bit test build, for machines that run no 32-bit code.
;
; It installs for all users, adds Start-menu and desktop shortcuts, registers
; the uninstaller with Windows, and lets the program keep its settings: the
; program writes option.ini in the Windows folder, which only administrators
; may change, so the installer (which runs elevated) creates that file and
; lets the local Users group modify it.

Unicode true
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"

!ifndef VERSION | PUBLISHER | PROGRAM | ICON | WIZARD_PICTURE | ARCH | OUTFILE
  !error "scripts/package defines VERSION, PUBLISHER, PROGRAM, ICON, WIZARD_PICTURE, ARCH and OUTFILE"
!endif

!define PRODUCT "Varnelo"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define UNINSTALLER "Uninstall.exe"
; The program's single-instance mark (app/Varnelo.cpp).
!define INSTANCE_MUTEX "hzd"
; The settings file the program writes through the profile API: the bare name
; goes to the Windows folder.
!define SETTINGS_FILE "$WINDIR\option.ini"
; Well-known SID of the local Users group (its name is localised; the SID is not).
!define USERS_SID "S-1-5-32-545"
; FILE_GENERIC_READ | FILE_GENERIC_WRITE | FILE_GENERIC_EXECUTE | DELETE:
; what Explorer calls "Modify".
!define MODIFY_RIGHTS 0x1301BF
; A deny entry with any of these takes part of that right away: the modify
; right's own bits but READ_CONTROL and SYNCHRONIZE, and GENERIC_ALL and
; GENERIC_WRITE.
!define DENIED_WHEN_ANY 0x500101BF

!if ${ARCH} == "x86"
  InstallDir "$PROGRAMFILES\${PRODUCT}"
  !define REGISTRY_VIEW 32
  ; EXPLICIT_ACCESS_W and TRUSTEE_W have no padding in a 32-bit process.
  !define PAD ""
!else if ${ARCH} == "amd64"
  Target amd64-unicode
  InstallDir "$PROGRAMFILES64\${PRODUCT}"
  !define REGISTRY_VIEW 64
  ; In a 64-bit process the pointers after the 32-bit fields are 8-aligned.
  !define PAD "i 0,"
!else
  !error "ARCH must be x86 or amd64, not ${ARCH}"
!endif
; An upgrade installs where the first install went.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=2052 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=2052 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "FileDescription" "${PRODUCT} 安装程序"
VIAddVersionKey /LANG=2052 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=2052 "LegalCopyright" "Copyright (C) ${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WIZARD_PICTURE}"
!define MUI_ABORTWARNING
; The details stay on screen until the user goes on: they say what was done
; to option.ini.
ShowInstDetails show
ShowUninstDetails show
!define MUI_FINISHPAGE_NOAUTOCLOSE
!define MUI_UNFINISHPAGE_NOAUTOCLOSE
!define MUI_FINISHPAGE_TITLE "${PRODUCT} 安装完成"
; What became of the settings file, said on the finish page.
Var SettingsNote
!define MUI_FINISHPAGE_TEXT "${PRODUCT} ${VERSION} 已安装到您的计算机，开始菜单和桌面上都有它的快捷方式。$\r$\n$\r$\n$SettingsNote$\r$\n$\r$\n单击“完成”关闭此向导。"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "SimpChinese"

!define RUNNING_TEXT "${PRODUCT} 正在运行。请先关闭 ${PRODUCT}，然后再试一次。"

; Exit status: 0 installed, 2 refused (Varnelo runs), 3 installed but a member
; of the Users group cannot modify the settings file (the right could not be
; given, the file stays read-only, or a deny entry of its access list wins).

; Refuses to go on while a copy of the program runs (its mutex exists): its
; executable could not be replaced or removed. A box says so, except in silent
; mode, which ends with exit code 2 instead.
!macro RefuseWhileRunning un
  Function ${un}RefuseWhileRunning
    ; SYNCHRONIZE; a mutex that exists but may not be opened (a copy with other
    ; rights) gives ERROR_ACCESS_DENIED, and is running just as well.
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${INSTANCE_MUTEX}") p .r0 ?e'
    Pop $1
    ${If} $0 P<> 0
      System::Call 'kernel32::CloseHandle(p r0)'
    ${ElseIf} $1 != 5
      Return
    ${EndIf}
    MessageBox MB_OK|MB_ICONSTOP "${RUNNING_TEXT}" /SD IDOK
    SetErrorLevel 2
    Quit
  FunctionEnd
!macroend
!insertmacro RefuseWhileRunning ""
!insertmacro RefuseWhileRunning "un."

Function .onInit
  SetShellVarContext all
  SetRegView ${REGISTRY_VIEW}
  Call RefuseWhileRunning
FunctionEnd

Function un.onInit
  SetShellVarContext all
  SetRegView ${REGISTRY_VIEW}
  Call un.RefuseWhileRunning
FunctionEnd

; Grants the local Users group the right to modify the settings file, adding
; to the file's access list (what it inherits stays). Leaves 0 in $0 when
; done, else the Windows error code.
Function AllowUsersToModifySettings
  System::Call 'advapi32::ConvertStringSidToSidW(w "${USERS_SID}", *p .r1) i .r0'
  ${If} $0 = 0
    StrCpy $0 1337 ; ERROR_INVALID_SID
    Return
  ${EndIf}
  ; SE_FILE_OBJECT 1, DACL_SECURITY_INFORMATION 4
  System::Call 'advapi32::GetNamedSecurityInfoW(w "${SETTINGS_FILE}", i 1, i 4, p 0, p 0, *p .r2, p 0, *p .r3) i .r0'
  ${If} $0 = 0
    ; EXPLICIT_ACCESS_W {rights, GRANT_ACCESS 1, NO_INHERITANCE 0, TRUSTEE_W
    ; {no multiple trustee, TRUSTEE_IS_SID 0, TRUSTEE_IS_ALIAS 4, the SID}}
    System::Call '*(i ${MODIFY_RIGHTS}, i 1, i 0, ${PAD} p 0, i 0, i 0, i 4, ${PAD} p r1) p .r4'
    System::Call 'advapi32::SetEntriesInAclW(i 1, p r4, p r2, *p .r5) i .r0'
    ${If} $0 = 0
      System::Call 'advapi32::SetNamedSecurityInfoW(w "${SETTINGS_FILE}", i 1, i 4, p 0, p 0, p r5, p 0) i .r0'
      System::Call 'kernel32::LocalFree(p r5)'
    ${EndIf}
    System::Free $4
    System::Call 'kernel32::LocalFree(p r3)'
  ${EndIf}
  System::Call 'kernel32::LocalFree(p r1)'
FunctionEnd

; The settings file is not read-only (a read-only file takes no writes, whatever
; its access list says); its other attributes stay.
Function ClearSettingsReadOnly
  System::Call 'kernel32::GetFileAttributesW(w "${SETTINGS_FILE}") i .r0'
  IntOp $1 $0 & 1 ; FILE_ATTRIBUTE_READONLY
  ${If} $0 = -1 ; INVALID_FILE_ATTRIBUTES
  ${OrIf} $1 = 0
    Return
  ${EndIf}
  IntOp $1 1 ~
  IntOp $0 $0 & $1
  ${If} $0 = 0
    StrCpy $0 128 ; FILE_ATTRIBUTE_NORMAL
  ${EndIf}
  System::Call 'kernel32::SetFileAttributesW(w "${SETTINGS_FILE}", i r0) i .r1'
  ${If} $1 <> 0
    DetailPrint "已去掉 ${SETTINGS_FILE} 的只读属性"
  ${EndIf}
FunctionEnd

; Whether a member of the Users group may now write the settings file: the
; file is not read-only, and no entry of its access list that applies to the
; file denies any part of the right to modify it to a group every member of
; Users is in (Users, Everyone, Authenticated Users, Interactive): a deny
; entry wins over the allow entry given above. Leaves "" in $0 when a member
; may write it, else what stands in the way, as a sentence for the user.
Function CheckUsersMayModifySettings
  System::Call 'kernel32::GetFileAttributesW(w "${SETTINGS_FILE}") i .r0'
  IntOp $1 $0 & 1
  ${If} $0 = -1
    StrCpy $0 "找不到 ${SETTINGS_FILE}"
    Return
  ${ElseIf} $1 <> 0
    StrCpy $0 "无法去掉 ${SETTINGS_FILE} 的只读属性"
    Return
  ${EndIf}
  ; SE_FILE_OBJECT 1, DACL_SECURITY_INFORMATION 4
  System::Call 'advapi32::GetNamedSecurityInfoW(w "${SETTINGS_FILE}", i 1, i 4, p 0, p 0, *p .r2, p 0, *p .r3) i .r0'
  ${If} $0 <> 0
    StrCpy $0 "无法读取 ${SETTINGS_FILE} 的访问列表（错误 $0）"
    Return
  ${EndIf}
  StrCpy $0 ""
  ${If} $2 P<> 0 ; no list at all: everyone may do everything
    ; ACL {revision, Sbz1, size, number of entries, Sbz2}
    System::Call '*$2(&i1 .r4, &i1 .r4, &i2 .r4, &i2 .r5)'
    StrCpy $4 0
    ${DoWhile} $4 < $5
      System::Call 'advapi32::GetAce(p r2, i r4, *p .r6) i .r7'
      ${If} $7 <> 0
        ; ACE_HEADER {type, flags, size}, then the access mask and the SID
        System::Call '*$6(&i1 .r7, &i1 .r8, &i2 .r9, i .r9)'
        IntOp $8 $8 & 8 ; INHERIT_ONLY_ACE: not for the file itself
        IntOp $9 $9 & ${DENIED_WHEN_ANY}
        ${If} $7 = 1 ; ACCESS_DENIED_ACE_TYPE
        ${AndIf} $8 = 0
        ${AndIf} $9 <> 0
          IntPtrOp $6 $6 + 8
          System::Call 'advapi32::ConvertSidToStringSidW(p r6, *p .r7) i .r8'
          ${If} $8 <> 0
            System::Call '*$7(&w${NSIS_MAX_STRLEN} .r9)'
            System::Call 'kernel32::LocalFree(p r7)'
            ${If} $9 == "${USERS_SID}"
            ${OrIf} $9 == "S-1-1-0"
            ${OrIf} $9 == "S-1-5-11"
            ${OrIf} $9 == "S-1-5-4"
              StrCpy $0 "${SETTINGS_FILE} 的访问列表中有拒绝 Users 组修改它的条目"
            ${EndIf}
          ${EndIf}
        ${EndIf}
      ${EndIf}
      IntOp $4 $4 + 1
    ${Loop}
  ${EndIf}
  System::Call 'kernel32::LocalFree(p r3)'
FunctionEnd

Section "${PRODUCT}"
  SectionIn RO
  ; The program may have been started while the wizard was open.
  Call RefuseWhileRunning

  SetOutPath "$INSTDIR"
  File "/oname=Varnelo.exe" "${PROGRAM}"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\Varnelo.exe" "" "$INSTDIR\Varnelo.exe" 0
  CreateShortcut "$DESKTOP\${PRODUCT}.lnk" "$INSTDIR\Varnelo.exe" "" "$INSTDIR\Varnelo.exe" 0

  ; The settings file: made if missing (empty), never replaced.
  ${IfNot} ${FileExists} "${SETTINGS_FILE}"
    FileOpen $0 "${SETTINGS_FILE}" w
    FileClose $0
    DetailPrint "已创建 ${SETTINGS_FILE}"
  ${EndIf}
  Call AllowUsersToModifySettings
  ${If} $0 = 0
    Call ClearSettingsReadOnly
    Call CheckUsersMayModifySettings
  ${Else}
    StrCpy $0 "无法允许 Users 组修改 ${SETTINGS_FILE}（错误 $0）"
  ${EndIf}
  ${If} $0 == ""
    StrCpy $SettingsNote "${PRODUCT} 把设置保存在 Windows 文件夹的 option.ini 中。安装程序已创建这个文件（如果原来没有），并允许本机的 Users 组修改它，这样每位用户都能保存设置。"
    DetailPrint "已允许本机 Users 组修改 ${SETTINGS_FILE}，每位用户都能保存 ${PRODUCT} 的设置"
  ${Else}
    DetailPrint "$0"
    MessageBox MB_OK|MB_ICONEXCLAMATION "$0。没有管理员权限的用户将无法保存 ${PRODUCT} 的设置。" /SD IDOK
    StrCpy $SettingsNote "注意：$0，没有管理员权限的用户将无法保存 ${PRODUCT} 的设置。"
    ; Installed, but not wholly: a silent install says so by its exit status.
    SetErrorLevel 3
  ${EndIf}

  ; Where Windows lists installed programs.
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Varnelo.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Removes what the installer put down, and nothing else: the settings file
; belongs to the users.
Section "Uninstall"
  Call un.RefuseWhileRunning
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$DESKTOP\${PRODUCT}.lnk"
  Delete "$INSTDIR\Varnelo.exe"
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
