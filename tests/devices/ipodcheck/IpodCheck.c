/* What an iPod's database holds, read by libgpod alone and printed as JSON, so that the tests see what the
 * program wrote without its own reading code:
 *   ipod_check init <folder> <model number>   an empty iPod tree (iPod_Control, SysInfo, an empty database)
 *   ipod_check dump <folder>                  the device, its tracks and playlists
 *   ipod_check plays <folder> <title> <count> <unix time>
 *                                             the plays the device counted for the track of that title, as a
 *                                             device that played it does (the database written again)
 * Exit code 0, or 1 with the reason on standard error. */
#include <gpod/itdb.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Runs one of three commands on an iPod folder through libgpod and answers with the exit code.
   Dump prints a single JSON object piece by piece as it walks the parsed database, with PutField
   and PutString quoting the text; Plays changes tracks in memory and writes the database back.
   Reasons for failure go to standard error, and a failed parse ends Dump before its first
   character of JSON. */
static void PutString(const char *text)
{
  putchar('"');
  for (const unsigned char *p = (const unsigned char *)(text ? text : ""); *p; ++p) {
    if (*p == '"' || *p == '\\')
      printf("\\%c", *p);
    else if (*p < 0x20)
      printf("\\u%04x", *p);
    else
      putchar(*p);
  }
  putchar('"');
}

/* The name is printed unescaped, so it must be plain text. Pass a nonzero comma only when another
   member follows, as JSON allows no trailing one. */
static void PutField(const char *name, const char *text, int comma)
{
  printf("\"%s\": ", name);
  PutString(text);
  if (comma)
    printf(", ");
}

static int Init(const char *folder, const char *model)
{
  GError *error = NULL;
  if (!itdb_init_ipod(folder, model, "Test iPod", &error)) {
    fprintf(stderr, "itdb_init_ipod: %s\n", error ? error->message : "failed");
    return 1;
  }
  return 0;
}

static int Dump(const char *folder)
{
  GError *error = NULL;
  Itdb_iTunesDB *db = itdb_parse(folder, &error);
  if (!db) {
    fprintf(stderr, "itdb_parse: %s\n", error ? error->message : "failed");
    return 1;
  }
  /* Without a device or its information the generation is printed as "" and the model as -1, so
     the members are present in either case. */
  const Itdb_IpodInfo *info = db->device ? itdb_device_get_ipod_info(db->device) : NULL;
  gchar *guid = db->device ? itdb_device_get_sysinfo(db->device, "FirewireGuid") : NULL;
  printf("{\"version\": %u, ", db->version);
  PutField("generation", info ? itdb_info_get_ipod_generation_string(info->ipod_generation) : "", 1);
  printf("\"model\": %d, ", info ? (int)info->ipod_model : -1);
  PutField("serial", guid, 1);
  printf("\"artwork\": %s, ", db->device && itdb_device_supports_artwork(db->device) ? "true" : "false");
  g_free(guid);

  printf("\"tracks\": [");
  for (GList *l = db->tracks; l; l = l->next) {
    Itdb_Track *t = l->data;
    gchar *file = itdb_filename_on_ipod(t);
    /* Cuts the folder off the front of the path, so the output does not depend on where the tree
       lies: with folder "/tmp/pod", "/tmp/pod/iPod_Control/a.mp3" prints as "/iPod_Control/a.mp3".
       A track without a file prints "". */
    const size_t skip = file && strncmp(file, folder, strlen(folder)) == 0 ? strlen(folder) : 0;
    /* The 64-bit dbid goes out as a string of 16 hex digits, because many JSON readers hold
       numbers as doubles, exact only up to 2^53. */
    printf("%s{\"id\": %u, \"dbid\": \"%016llx\", ", l == db->tracks ? "" : ", ", t->id,
           (unsigned long long)t->dbid);
    PutField("title", t->title, 1);
    PutField("artist", t->artist, 1);
    PutField("album", t->album, 1);
    PutField("albumartist", t->albumartist, 1);
    PutField("genre", t->genre, 1);
    PutField("composer", t->composer, 1);
    PutField("comment", t->comment, 1);
    PutField("filetype", t->filetype, 1);
    PutField("file", file ? file + skip : "", 1);
    printf("\"track_nr\": %d, \"tracks\": %d, \"cd_nr\": %d, \"cds\": %d, \"year\": %d, \"tracklen\": %d, "
           "\"bitrate\": %d, \"rating\": %u, \"compilation\": %d, \"lyrics\": %d, \"size\": %u, "
           "\"thumbnails\": %s}",
           t->track_nr, t->tracks, t->cd_nr, t->cds, t->year, t->tracklen, t->bitrate, t->rating,
           t->compilation, t->lyrics_flag, t->size, itdb_track_has_thumbnails(t) ? "true" : "false");
    g_free(file);
  }
  printf("], \"playlists\": [");
  for (GList *l = db->playlists; l; l = l->next) {
    Itdb_Playlist *p = l->data;
    printf("%s{", l == db->playlists ? "" : ", ");
    PutField("name", p->name, 1);
    printf("\"master\": %s, \"tracks\": [", itdb_playlist_is_mpl(p) ? "true" : "false");
    /* Members are given by the same ids as in the track list above, so a reader can join the two. */
    for (GList *m = p->members; m; m = m->next)
      printf("%s%u", m == p->members ? "" : ", ", ((Itdb_Track *)m->data)->id);
    printf("]}");
  }
  printf("]}\n");
  itdb_free(db);
  return 0;
}

static int Plays(const char *folder, const char *title, const char *count, const char *when)
{
  GError *error = NULL;
  Itdb_iTunesDB *db = itdb_parse(folder, &error);
  if (!db) {
    fprintf(stderr, "itdb_parse: %s\n", error ? error->message : "failed");
    return 1;
  }
  int found = 0;
  for (GList *l = db->tracks; l; l = l->next) {
    Itdb_Track *t = l->data;
    /* The comparison is exact and the loop does not stop at a match, so all tracks sharing the
       title are changed. Tracks without a title are passed over, as strcmp cannot take null. */
    if (t->title && strcmp(t->title, title) == 0) {
      /* The given count replaces the stored one; it is not added to it. */
      t->playcount = (guint32)strtoul(count, NULL, 10);
      t->time_played = (time_t)strtoll(when, NULL, 10);
      found = 1;
    }
  }
  /* With no matching track itdb_write is not called, and the database on disk stays as it was. */
  const int written = found && itdb_write(db, &error);
  if (!written)
    fprintf(stderr, "%s\n", found ? (error ? error->message : "itdb_write failed") : "no such track");
  itdb_free(db);
  return written ? 0 : 1;
}

int main(int argc, char **argv)
{
  /* argc includes the program's name, so "plays" with its four arguments makes 6. A known command
     with the wrong number of arguments falls through to the usage text and exit code 1. */
  if (argc == 6 && strcmp(argv[1], "plays") == 0)
    return Plays(argv[2], argv[3], argv[4], argv[5]);
  if (argc == 4 && strcmp(argv[1], "init") == 0)
    return Init(argv[2], argv[3]);
  if (argc == 3 && strcmp(argv[1], "dump") == 0)
    return Dump(argv[2]);
  fprintf(stderr, "usage: ipod_check init <folder> <model number> | dump <folder> | plays <folder> <title> <count> <time>\n");
  return 1;
}
