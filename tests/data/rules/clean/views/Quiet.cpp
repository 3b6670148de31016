// None of these breaks a rule: the patterns stand in comments only, or are allowed forms.
// if (Glo()) Glo()->Refresh();  QSaveFile  std::thread  QDir::tempPath()
/* QThreadPool::globalInstance() and QThread::create, in a block comment
   dynamic_cast<TTavrinDataModule *>(Glo()->MainDM()) */
void Quiet()
{
  Glo()->Refresh(); // the global object is always there
  if (!Glo()->Reg()->PREFS_ShowHintWindow()) // a setting negated, not the object guarded
    return;
  QString text = FillTemplate(caption, {QString::number(1)});
  ReplaceFileContent(name, bytes);
}
