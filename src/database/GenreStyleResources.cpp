/*
 * Holds two XML texts that belong together: a two-level tree of categories and styles, and a table
 * that leads from a genre name to a style name. The link between them is the plain style name, and
 * within the first text a style points to its category by the category's name. Nothing here parses
 * or checks the texts, so renaming a category or style means changing each place that repeats the
 * name.
 */
#include "database/GenreStyleResources.h"

namespace tavrin {

// Each style names its category in parent, and each parent used here is declared under categories.
// A style name alone is not unique: "Cast Recordings" stands under both Soundtrack and Vocal, so
// only name and parent together identify an entry. A new style needs a parent spelled exactly as
// the category is, as with "Hard Rock" and "Rock".
QByteArray DefaultStylesXml()
{
  // The XML declaration must be the very first bytes of the text, so it follows the opening
  // bracket of the raw string without a line break. Quotes need no escaping inside the raw string,
  // but XML escapes still apply: the category R&B is written with an escaped ampersand, both where
  // it is declared and where styles name it as parent.
  return QByteArrayLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<defaultstyles>
  <categories>
    <category name="Rock"/><category name="Electronica"/><category name="Blues"/><category name="Avant-Garde"/>
    <category name="Bluegrass"/><category name="Cajun"/><category name="Celtic"/><category name="Comedy"/>
    <category name="Country"/><category name="Easy Listening"/><category name="Folk"/><category name="Gospel"/>
    <category name="Jazz"/><category name="Latin"/><category name="New Age"/><category name="R&amp;B"/>
    <category name="Reggae"/><category name="Soundtrack"/><category name="Vocal"/><category name="World"/>
    <category name="Classical"/>
  </categories>
  <styles>
    <style name="Alternative Rock" parent="Rock"/><style name="Hard Rock" parent="Rock"/>
    <style name="Heavy Metal" parent="Rock"/><style name="Punk" parent="Rock"/><style name="Indie Rock" parent="Rock"/>
    <style name="Progressive Rock" parent="Rock"/><style name="Pop/Rock" parent="Rock"/>
    <style name="House" parent="Electronica"/><style name="Techno" parent="Electronica"/>
    <style name="Trance" parent="Electronica"/><style name="Ambient" parent="Electronica"/>
    <style name="Drum 'n' Bass" parent="Electronica"/><style name="Trip-Hop" parent="Electronica"/>
    <style name="Chicago Blues" parent="Blues"/><style name="Delta Blues" parent="Blues"/>
    <style name="Electric Blues" parent="Blues"/><style name="Experimental" parent="Avant-Garde"/>
    <style name="Noise" parent="Avant-Garde"/><style name="Progressive Bluegrass" parent="Bluegrass"/>
    <style name="Zydeco" parent="Cajun"/><style name="Celtic Folk" parent="Celtic"/>
    <style name="Stand-Up Comedy" parent="Comedy"/><style name="Alternative Country" parent="Country"/>
    <style name="Honky Tonk" parent="Country"/><style name="Lounge" parent="Easy Listening"/>
    <style name="Contemporary Folk" parent="Folk"/><style name="Traditional Gospel" parent="Gospel"/>
    <style name="Bebop" parent="Jazz"/><style name="Cool" parent="Jazz"/><style name="Fusion" parent="Jazz"/>
    <style name="Swing" parent="Jazz"/><style name="Salsa" parent="Latin"/><style name="Tango" parent="Latin"/>
    <style name="Bossa Nova" parent="Latin"/><style name="Meditation" parent="New Age"/>
    <style name="Soul" parent="R&amp;B"/><style name="Funk" parent="R&amp;B"/><style name="Hip-Hop" parent="R&amp;B"/>
    <style name="Roots Reggae" parent="Reggae"/><style name="Dub" parent="Reggae"/><style name="Ska" parent="Reggae"/>
    <style name="Film Score" parent="Soundtrack"/><style name="Cast Recordings" parent="Soundtrack"/>
    <style name="Cast Recordings" parent="Vocal"/><style name="Standards" parent="Vocal"/>
    <style name="Chanson" parent="World"/><style name="Fado" parent="World"/><style name="Flamenco" parent="World"/>
    <style name="Baroque" parent="Classical"/><style name="Opera" parent="Classical"/>
    <style name="Symphony" parent="Classical"/><style name="Chamber Music" parent="Classical"/>
  </styles>
</defaultstyles>
)");
}

// Several genres may share a style, while each genre is listed once: "Alternative", "Alt. Rock"
// and "Grunge" all give "Alternative Rock", and "Rap" gives "Hip-Hop". Broad genres are assigned
// one particular style, so "Jazz" gives "Swing" and "Classical" gives "Symphony". Not every style
// is reached from a genre; "Delta Blues" and "Cool" have no item here.
QByteArray GenreStyleMapXml()
{
  // Some genre names hold accented letters, and the literal passes on the bytes of the source file
  // as they are. The file therefore has to stay saved as UTF-8, or the text would no longer match
  // the encoding its declaration states.
  return QByteArrayLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<genrestylemap>
  <item genre="Alternative" style="Alternative Rock"/><item genre="Alt. Rock" style="Alternative Rock"/>
  <item genre="Grunge" style="Alternative Rock"/><item genre="Hard Rock" style="Hard Rock"/>
  <item genre="Metal" style="Heavy Metal"/><item genre="Heavy Metal" style="Heavy Metal"/>
  <item genre="Punk" style="Punk"/><item genre="Punk Rock" style="Punk"/><item genre="Indie" style="Indie Rock"/>
  <item genre="Progressive Rock" style="Progressive Rock"/><item genre="Rock" style="Pop/Rock"/>
  <item genre="Pop" style="Pop/Rock"/><item genre="House" style="House"/><item genre="Techno" style="Techno"/>
  <item genre="Trance" style="Trance"/><item genre="Ambient" style="Ambient"/>
  <item genre="Drum &amp; Bass" style="Drum 'n' Bass"/><item genre="Trip-Hop" style="Trip-Hop"/>
  <item genre="Blues" style="Electric Blues"/><item genre="Chicago Blues" style="Chicago Blues"/>
  <item genre="Experimental" style="Experimental"/><item genre="Noise" style="Noise"/>
  <item genre="Bluegrass" style="Progressive Bluegrass"/><item genre="Zydeco" style="Zydeco"/>
  <item genre="Celtic" style="Celtic Folk"/><item genre="Comedy" style="Stand-Up Comedy"/>
  <item genre="Country" style="Honky Tonk"/><item genre="Alt-Country" style="Alternative Country"/>
  <item genre="Lounge" style="Lounge"/><item genre="Easy Listening" style="Lounge"/>
  <item genre="Folk" style="Contemporary Folk"/><item genre="Gospel" style="Traditional Gospel"/>
  <item genre="Jazz" style="Swing"/><item genre="Bebop" style="Bebop"/><item genre="Fusion" style="Fusion"/>
  <item genre="Salsa" style="Salsa"/><item genre="Tango" style="Tango"/><item genre="Bossa Nova" style="Bossa Nova"/>
  <item genre="New Age" style="Meditation"/><item genre="Soul" style="Soul"/><item genre="Funk" style="Funk"/>
  <item genre="Hip-Hop" style="Hip-Hop"/><item genre="Rap" style="Hip-Hop"/><item genre="R&amp;B" style="Soul"/>
  <item genre="Reggae" style="Roots Reggae"/><item genre="Dub" style="Dub"/><item genre="Ska" style="Ska"/>
  <item genre="Soundtrack" style="Film Score"/><item genre="Musical" style="Cast Recordings"/>
  <item genre="Showtunes" style="Cast Recordings"/><item genre="Vocal" style="Standards"/>
  <item genre="Chanson" style="Chanson"/><item genre="Fado" style="Fado"/><item genre="Flamenco" style="Flamenco"/>
  <item genre="Música Popular Brasileira" style="Bossa Nova"/><item genre="Électronique" style="Techno"/>
  <item genre="Baroque" style="Baroque"/><item genre="Opera" style="Opera"/><item genre="Classical" style="Symphony"/>
  <item genre="Chamber Music" style="Chamber Music"/><item genre="Polka" style="Oom-pah"/>
</genrestylemap>
)");
}

} // namespace tavrin
