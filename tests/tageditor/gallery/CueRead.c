/* A CUE sheet as libcue reads it: "tracks N", then per track "start|file|title|performer" (start in frames). */
#include <libcue.h>
#include <stdio.h>

static const char *text_or_empty(const char *s) { return s ? s : ""; }

int main(int argc, char **argv)
{
  if (argc < 2)
    return 2;
  FILE *f = fopen(argv[1], "r");
  if (!f)
    return 3;
  Cd *cd = cue_parse_file(f);
  fclose(f);
  if (!cd)
    return 4;
  printf("tracks %d\n", cd_get_ntrack(cd));
  for (int t = 1; t <= cd_get_ntrack(cd); ++t) {
    const Track *track = cd_get_track(cd, t);
    const Cdtext *text = track_get_cdtext(track);
    printf("%ld|%s|%s|%s\n", track_get_start(track), text_or_empty(track_get_filename(track)),
           text_or_empty(cdtext_get(PTI_TITLE, text)), text_or_empty(cdtext_get(PTI_PERFORMER, text)));
  }
  cd_delete(cd);
  return 0;
}
