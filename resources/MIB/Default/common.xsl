<?xml version="1.0" encoding="UTF-8"?>
<!-- What every page of the Default music-information skin shares: the page frame with the skin's style sheet and
     script from the page scheme, the links that call the program through the command scheme, and the English
     texts that the skin's labeling.xsl (written from the language file at start) replaces. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform" xmlns:str="http://exslt.org/strings"
                exclude-result-prefixes="str">
  <xsl:output method="html" encoding="UTF-8" indent="no" doctype-system="about:legacy-compat"/>

  <xsl:param name="template_path"/>
  <xsl:param name="link_unavail_items" select="'0'"/>
  <xsl:param name="active_charset" select="'UTF-8'"/>
  <xsl:param name="link_info" select="'-1'"/>
  <xsl:param name="hint_opacity" select="'0'"/>
  <xsl:param name="state_artist_thumb_mode" select="'0'"/>

  <xsl:variable name="T_001">Artist</xsl:variable>
  <xsl:variable name="T_002">Album</xsl:variable>
  <xsl:variable name="T_003">Genre</xsl:variable>
  <xsl:variable name="T_004">Publisher</xsl:variable>
  <xsl:variable name="T_005">Tracks</xsl:variable>
  <xsl:variable name="T_006">Biography</xsl:variable>
  <xsl:variable name="T_007">Similar Artists</xsl:variable>
  <xsl:variable name="T_008">Release Year</xsl:variable>
  <xsl:variable name="T_009">Rating</xsl:variable>
  <xsl:variable name="T_010">Total Time</xsl:variable>
  <xsl:variable name="T_011">Members</xsl:variable>
  <xsl:variable name="T_012">Discography</xsl:variable>
  <xsl:variable name="T_013">Genres</xsl:variable>
  <xsl:variable name="T_014">Labels</xsl:variable>
  <xsl:variable name="T_015">Most Played</xsl:variable>
  <xsl:variable name="T_016">Also Known As</xsl:variable>
  <xsl:variable name="T_017">Member Of</xsl:variable>
  <xsl:variable name="T_018">Appears On</xsl:variable>
  <xsl:variable name="T_019">Active</xsl:variable>
  <xsl:variable name="T_020">This page is not available yet:</xsl:variable>
  <xsl:variable name="T_021">Play</xsl:variable>
  <xsl:variable name="T_022">Enqueue</xsl:variable>
  <xsl:variable name="T_023">Play Next</xsl:variable>
  <xsl:variable name="T_024">Explore Folder</xsl:variable>
  <xsl:variable name="T_025">Search Results</xsl:variable>
  <xsl:variable name="T_026">Artists</xsl:variable>
  <xsl:variable name="T_027">Albums</xsl:variable>
  <xsl:variable name="T_028">Countries</xsl:variable>
  <xsl:variable name="T_029">Years</xsl:variable>
  <xsl:variable name="T_030">Not in the collection</xsl:variable>
  <xsl:variable name="T_031">Length</xsl:variable>
  <xsl:variable name="T_032">Year</xsl:variable>
  <xsl:variable name="T_033">Style</xsl:variable>
  <xsl:variable name="T_034">Category</xsl:variable>
  <xsl:variable name="T_035">Share of the collection</xsl:variable>
  <xsl:variable name="T_036">More Artists</xsl:variable>
  <xsl:variable name="T_037">Related Genres</xsl:variable>
  <xsl:variable name="T_038">Formed</xsl:variable>
  <xsl:variable name="T_039">Disbanded</xsl:variable>
  <xsl:variable name="T_040">Genres Overview</xsl:variable>
  <xsl:variable name="T_041">Genres without a style</xsl:variable>
  <xsl:variable name="T_054">All Countries</xsl:variable>
  <xsl:variable name="T_055">Country</xsl:variable>
  <xsl:variable name="T_056">Web Page</xsl:variable>
  <xsl:variable name="T_057">Publisher List</xsl:variable>
  <xsl:variable name="T_058">Styles</xsl:variable>
  <xsl:variable name="T_059">Album Highlights</xsl:variable>
  <xsl:variable name="T_060">All</xsl:variable>
  <xsl:variable name="T_061">Groups</xsl:variable>
  <xsl:variable name="T_062">Born Name</xsl:variable>
  <xsl:variable name="T_063">Relations</xsl:variable>
  <xsl:variable name="T_079">Remixes</xsl:variable>
  <xsl:variable name="T_080">Videos</xsl:variable>
  <xsl:variable name="T_081">Remixes by Others</xsl:variable>
  <xsl:variable name="T_082">Also On</xsl:variable>

  <!-- The page around a body. -->
  <xsl:template name="page">
    <xsl:param name="title"/>
    <xsl:param name="body"/>
    <html>
      <head>
        <meta charset="UTF-8"/>
        <title><xsl:value-of select="$title"/></title>
        <link rel="stylesheet" type="text/css" href="{concat($template_path, 'mib.css')}"/>
        <script src="{concat($template_path, 'qwebchannel.js')}"></script>
        <script src="{concat($template_path, 'mib.js')}"></script>
      </head>
      <body>
        <h1><xsl:value-of select="$title"/></h1>
        <xsl:copy-of select="$body"/>
      </body>
    </html>
  </xsl:template>

  <!-- A button that calls a member of window.external through the skin's script: with a number (data-number), a
       text (data-text) or both, in that order. -->
  <xsl:template name="call-button">
    <xsl:param name="member"/>
    <xsl:param name="number"/>
    <xsl:param name="text"/>
    <xsl:param name="caption"/>
    <a class="call" href="#" role="button" data-member="{$member}">
      <xsl:if test="string($number) != ''"><xsl:attribute name="data-number"><xsl:value-of select="$number"/></xsl:attribute></xsl:if>
      <xsl:if test="string($text) != ''"><xsl:attribute name="data-text"><xsl:value-of select="$text"/></xsl:attribute></xsl:if>
      <xsl:value-of select="$caption"/>
    </a>
  </xsl:template>

  <!-- A link that calls a page member with one argument. -->
  <xsl:template name="command-link">
    <xsl:param name="member"/>
    <xsl:param name="argument"/>
    <xsl:param name="text"/>
    <a class="command" href="{concat('tavrin-cmd:', $member, '?a=', str:encode-uri(string($argument), true()))}">
      <xsl:value-of select="$text"/>
    </a>
  </xsl:template>

  <!-- A link to an artist; an artist without tracks is linked only when the setting says so. -->
  <xsl:template name="artist-link">
    <xsl:param name="name"/>
    <xsl:param name="available" select="'-1'"/>
    <xsl:choose>
      <xsl:when test="$available != '0' or $link_unavail_items = '-1'">
        <xsl:call-template name="command-link">
          <xsl:with-param name="member" select="'ShowArtist'"/>
          <xsl:with-param name="argument" select="$name"/>
          <xsl:with-param name="text" select="$name"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise><span class="unavailable"><xsl:value-of select="$name"/></span></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The artist list of a catalogue page and its overflow. -->
  <xsl:template match="Artists | AdditionalArtists">
    <xsl:if test="self::AdditionalArtists"><h3><xsl:value-of select="$T_036"/></h3></xsl:if>
    <xsl:if test="self::Artists"><h2><xsl:value-of select="$T_026"/></h2></xsl:if>
    <ul class="artists">
      <xsl:for-each select="Artist">
        <li><xsl:call-template name="artist-link"><xsl:with-param name="name" select="@name"/></xsl:call-template>
          <xsl:text> </xsl:text><span class="count"><xsl:value-of select="@num"/></span></li>
      </xsl:for-each>
    </ul>
  </xsl:template>

  <!-- Sample pictures of a catalogue page (and the album highlights of a genre category or style): each links
       to its artist or album. -->
  <xsl:template match="SampleArtists | SampleAlbums | AlbumHighlights">
    <div class="samples">
      <xsl:for-each select="*">
        <a class="sample">
          <xsl:attribute name="href">
            <xsl:choose>
              <xsl:when test="self::SampleArtist"><xsl:value-of select="concat('tavrin-cmd:ShowArtist?a=', str:encode-uri(string(@name), true()))"/></xsl:when>
              <xsl:otherwise><xsl:value-of select="concat('tavrin-cmd:ShowAlbumLink?a=', @id)"/></xsl:otherwise>
            </xsl:choose>
          </xsl:attribute>
          <xsl:call-template name="picture">
            <xsl:with-param name="path" select="@picture"/>
            <xsl:with-param name="class" select="'sample'"/>
          </xsl:call-template>
          <span><xsl:value-of select="@name"/></span>
        </a>
      </xsl:for-each>
    </div>
  </xsl:template>

  <!-- The ten most played tracks of a catalogue page. -->
  <xsl:template match="most-played">
    <xsl:if test="item">
      <h2><xsl:value-of select="$T_015"/></h2>
      <table class="most-played">
        <xsl:for-each select="item">
          <tr><td class="rank"><xsl:value-of select="@rank"/></td>
            <td><xsl:call-template name="artist-link"><xsl:with-param name="name" select="@artist"/></xsl:call-template></td>
            <td><xsl:value-of select="@title"/></td>
            <td><progress class="bar" max="120" value="{@width}"></progress></td>
            <td class="count"><xsl:value-of select="@playcounter"/></td></tr>
        </xsl:for-each>
      </table>
    </xsl:if>
  </xsl:template>

  <!-- A link to a publisher's page; nothing for an empty name. -->
  <xsl:template name="label-link">
    <xsl:param name="name"/>
    <xsl:if test="string($name) != ''">
      <xsl:call-template name="command-link">
        <xsl:with-param name="member" select="'ShowLabel'"/>
        <xsl:with-param name="argument" select="$name"/>
        <xsl:with-param name="text" select="$name"/>
      </xsl:call-template>
    </xsl:if>
  </xsl:template>

  <!-- A button that opens a country's page; nothing for an empty name. -->
  <xsl:template name="country-link">
    <xsl:param name="name"/>
    <xsl:if test="string($name) != ''">
      <xsl:call-template name="call-button">
        <xsl:with-param name="member" select="'ShowCountry'"/>
        <xsl:with-param name="text" select="$name"/>
        <xsl:with-param name="caption" select="$name"/>
      </xsl:call-template>
    </xsl:if>
  </xsl:template>

  <!-- What the pages of a genre category and a genre style share: the definition, the genres as links, the
       featured genre with its albums and the album highlights. -->
  <xsl:template match="Definition" mode="hierarchy">
    <xsl:if test="string(.) != ''">
      <div class="definition"><xsl:value-of select="." disable-output-escaping="yes"/></div>
    </xsl:if>
  </xsl:template>

  <xsl:template match="genre" mode="hierarchy">
    <xsl:if test="position() &gt; 1">, </xsl:if>
    <xsl:call-template name="command-link">
      <xsl:with-param name="member" select="'ShowGenre'"/>
      <xsl:with-param name="argument" select="@name"/>
      <xsl:with-param name="text" select="@name"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="featured-genre" mode="hierarchy">
    <h2><xsl:call-template name="command-link">
      <xsl:with-param name="member" select="'ShowGenre'"/>
      <xsl:with-param name="argument" select="@name"/>
      <xsl:with-param name="text" select="@name"/>
    </xsl:call-template></h2>
    <xsl:apply-templates select="SampleAlbums"/>
  </xsl:template>

  <xsl:template match="AlbumHighlights" mode="hierarchy">
    <xsl:if test="Album">
      <h2><xsl:value-of select="$T_059"/></h2>
      <xsl:apply-templates select="."/>
    </xsl:if>
  </xsl:template>

  <!-- The page navigation of a list page: the pages as numbers, the current one marked. -->
  <xsl:template name="list-navigation">
    <xsl:if test="page-navigation/@total &gt; 1">
      <p class="page-navigation">
        <xsl:for-each select="page-navigation/item">
          <xsl:choose>
            <xsl:when test="@is-active = '1'"><b><xsl:value-of select="@name"/></b></xsl:when>
            <xsl:otherwise><span class="page"><xsl:value-of select="@name"/></span></xsl:otherwise>
          </xsl:choose>
          <xsl:text> </xsl:text>
        </xsl:for-each>
      </p>
    </xsl:if>
  </xsl:template>

  <!-- A picture the page XML names by its file path, through the page scheme. -->
  <xsl:template name="picture">
    <xsl:param name="path"/>
    <xsl:param name="class"/>
    <xsl:if test="string($path) != ''">
      <img class="{$class}" alt="" src="{concat('tavrin-page://', str:encode-uri(string($path), false()))}"/>
    </xsl:if>
  </xsl:template>
</xsl:stylesheet>
