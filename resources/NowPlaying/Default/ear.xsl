<?xml version="1.0" encoding="UTF-8"?>
<!-- The now-playing page: the playing track's cover, title and artists, when it was played, its lyrics, the album's
     tracks, and the suggested and favourite tracks, which the view queues by their data-id. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:str="http://exslt.org/strings" extension-element-prefixes="str">
  <xsl:import href="common.xsl"/>

  <xsl:template name="track-list">
    <xsl:param name="id"/>
    <xsl:param name="caption"/>
    <xsl:param name="tracks"/>
    <xsl:if test="$tracks">
      <h2><xsl:value-of select="$caption"/></h2>
      <ol class="tracks" id="{$id}">
        <xsl:for-each select="$tracks">
          <li data-id="{@id}">
            <xsl:if test="@available = '0'"><xsl:attribute name="class">unavailable</xsl:attribute></xsl:if>
            <xsl:value-of select="@title"/>
            <xsl:if test="artists/artist"> - <xsl:for-each select="artists/artist">
                <xsl:if test="position() &gt; 1"> / </xsl:if><xsl:value-of select="@name"/></xsl:for-each></xsl:if>
          </li>
        </xsl:for-each>
      </ol>
    </xsl:if>
  </xsl:template>

  <xsl:template match="/track">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="@name"/>
      <xsl:with-param name="body">
        <div class="head">
          <xsl:if test="string(pictures) != ''">
            <img class="cover" id="cover" alt="" src="{concat('tavrin-page://', str:encode-uri(string(pictures), false()))}"/>
          </xsl:if>
          <h1 id="title"><xsl:value-of select="@name"/></h1>
          <p class="artist"><xsl:for-each select="artists/artist">
            <xsl:if test="position() &gt; 1"> / </xsl:if><xsl:value-of select="@name"/></xsl:for-each></p>
          <xsl:if test="string(@album) != ''"><p class="album"><xsl:value-of select="@album"/></p></xsl:if>
        </div>
        <xsl:if test="subtrack-data">
          <p class="subtrack"><xsl:value-of select="subtrack-data/@title"/> (<xsl:value-of select="subtrack-data/@duration"/>)</p>
        </xsl:if>
        <table class="play-data">
          <tr><td><xsl:value-of select="$T_FIRST"/></td><td id="first-played"><xsl:value-of select="play-data/@first-played"/></td></tr>
          <tr><td><xsl:value-of select="$T_LAST"/></td><td id="last-played"><xsl:value-of select="play-data/@last-played"/></td></tr>
          <tr><td><xsl:value-of select="$T_COUNT"/></td><td id="playcount"><xsl:value-of select="play-data/@playcount"/></td></tr>
        </table>
        <xsl:call-template name="track-list">
          <xsl:with-param name="id" select="'suggested'"/>
          <xsl:with-param name="caption" select="$T_SUGGESTED"/>
          <xsl:with-param name="tracks" select="suggested-tracks/track"/>
        </xsl:call-template>
        <xsl:call-template name="track-list">
          <xsl:with-param name="id" select="'favourites'"/>
          <xsl:with-param name="caption" select="$T_FAVOURITES"/>
          <xsl:with-param name="tracks" select="favourite-tracks/track"/>
        </xsl:call-template>
        <xsl:call-template name="track-list">
          <xsl:with-param name="id" select="'album'"/>
          <xsl:with-param name="caption" select="$T_ALBUM"/>
          <xsl:with-param name="tracks" select="current-album/track"/>
        </xsl:call-template>
        <xsl:if test="string(lyrics/lyrics-content) != ''">
          <h2><xsl:value-of select="$T_LYRICS"/></h2>
          <div class="lyrics"><xsl:value-of select="lyrics/lyrics-content" disable-output-escaping="yes"/></div>
        </xsl:if>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
