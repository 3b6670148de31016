// Each line breaks one rule; the checker must name every rule at least once in this tree.
void Guarded()
{
  if (Glo())
    Glo()->Refresh();
  auto *player = qobject_cast<TBassPlayer *>(Glo()->Player());
  QThreadPool::globalInstance()->start([] {});
  QThread *thread = QThread::create([] {});
  std::thread other([] {});
  QSaveFile file(name);
  QFile out(name);
  out.open(QIODevice::WriteOnly | QIODevice::Truncate);
  QXmlStreamReader reader(&out);
  QString text = caption.replace(QLatin1String("%d"), QString::number(1));
  QString folder = QDir::tempPath();
}
